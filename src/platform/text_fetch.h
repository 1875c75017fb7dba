// Fetching a short text document over HTTP or HTTPS on the event loop: the
// caller never waits, the answer comes later or never. Nothing that arrives
// is run, opened or followed: a redirect is a failure, and only the first
// bytes up to a cap are read.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

class QByteArray;

// Starts fetching address (http or https, with a host and no user name; any
// other address fails at once). done runs once, on the user-interface thread:
// with the bytes of a 2xx answer of plain text (PlainTextAnswer), not packed
// (UnpackedAnswer), at most maxBytes of them (the rest is not read), or
// nullopt when the fetch failed,
// was answered otherwise or took longer than timeoutMs in all. A fetch that
// is still running when the next one starts is given up (its done never
// runs).
void FetchText(const std::string& address, int timeoutMs, int64_t maxBytes,
               std::function<void(std::optional<std::string>)> done);
// True when an answer's content type (the header's value, parameters such as
// the character set included) is plain text, or not given; pictures,
// programs, archives and web pages are not.
bool PlainTextAnswer(const QByteArray& contentType);
// True when an answer's content coding (the Content-Encoding header's value)
// says its bytes are the text itself: none given, or "identity". A packed
// answer (gzip, deflate, …) is refused, not unpacked; FetchText asks for
// the text unpacked.
bool UnpackedAnswer(const QByteArray& contentEncoding);
// True when the address is one FetchText takes.
bool FetchableAddress(const std::string& address);
