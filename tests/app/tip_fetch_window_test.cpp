// The tips fetched at start from the address of "weblinks.ini", against an
// HTTP server on the loopback address started by each test: the start never
// waits for them, what arrives is plain text within its limits, a failure
// shows nothing, and the title-bar marquee and "活动介绍" run on them.
#include <gtest/gtest.h>

#include <QAction>
#include <QElapsedTimer>
#include <QApplication>
#include <QFile>
#include <QGlyphRun>
#include <QRandomGenerator>
#include <QTest>
#include <QTextLayout>
#include <QTimerEvent>
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "editor_fixture.h"
#include "loopback_http_server.h"
#include "mainwindow/control_state.h"
#include "mainwindow/tip_texts.h"
#include "mainwindow/window_controls.h"
#include "mainwindow/window_links.h"
#include "model/message_texts.h"
#include "model/score_grid.h"
#include "model/tip_texts.h"
#include "platform/clock.h"
#include "platform/gbk.h"
#include "platform/user_paths.h"
#include "scripted_prompter.h"

namespace {

constexpr const char* kFirstBuiltInTip =
    "欢迎您使用本软件。当您有疑问的时候，按F1键可以获得最热心的对照帮助。您可以在系统的顺心选项菜单的活动介绍里选择停止中止此功能。感谢您的使用！有疑难请EMAIL我，我将在最短的时间内给您满意的答复。";

class TipFetchTest : public EditorTest {
 protected:
  void SetUp() override {
    EditorTest::SetUp();
    ASSERT_TRUE(server.Listening());
    QFile::remove(QString::fromStdString(UserFile(kWebLinksFile)));
    realClock = TimeGetTime;
    TimeGetTime = [this] { return now; };
  }
  void TearDown() override {
    EditorTest::TearDown();
    TimeGetTime = realClock;
    TipFetchTimeoutMs = 5000;
    QFile::remove(QString::fromStdString(UserFile(kWebLinksFile)));
  }
  // The setting with the tip address on its third line.
  static void SetLinks(const std::string& text) {
    QFile f(QString::fromStdString(UserFile(kWebLinksFile)));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray::fromStdString(text));
  }
  void SetTipAddress(const std::string& path) { SetLinks("\n\n" + server.Url(path) + "\n"); }
  // The server's answer has been written and the connection closed; the
  // client has had its chance to take the answer.
  void WaitForTheAnswer() {
    EXPECT_TRUE(QTest::qWaitFor([this] { return server.connections == 1 && server.open == 0; }, 5000));
    QTest::qWait(100);
  }
  // "活动介绍" as the window shows it: the window mirrors its state within a
  // few tens of milliseconds, so a menu that is to show is waited for as
  // long as a loaded machine may take, and one that is not to show is given
  // half a second to show wrongly.
  static bool MarqueeMenuShown(MainWindow& w, int withinMs = 10000) {
    QAction* menu = w.MenuAction("HDJS");
    return QTest::qWaitFor([menu] { return menu && menu->isVisible() && menu->isEnabled(); }, withinMs);
  }
  static void ExpectBuiltInTips(MainWindow& w) {
    EXPECT_EQ(TipTexts(0), kFirstBuiltInTip);
    EXPECT_EQ(Sz(1125), 0);
    EXPECT_FALSE(TipTextsFetched);
    EXPECT_FALSE(MarqueeMenuShown(w, 500));
  }
  // Moves the fake clock on and waits until the marquee's title is as asked
  // (the window's own timer runs the marquee).
  bool TitleAfter(MainWindow& w, uint32_t ms, const std::function<bool(const QString&)>& wanted) {
    now += ms;
    return QTest::qWaitFor([&] { return wanted(w.windowTitle()); }, 10000);
  }

  LoopbackHttpServer server;
  uint32_t now = 100000;
  std::function<uint32_t()> realClock;
};

// Two tips arrive: they replace the first built-in ones, the marquee scrolls
// the first one into the title, and "活动介绍" shows and steers it.
TEST_F(TipFetchTest, TipsArriveAndTheMarqueeRuns) {
  server.answer = LoopbackHttpServer::Answer(200, QString("第一条提示;第二条;后面的不算").toUtf8());
  SetTipAddress("/tips.txt");
  MainWindow& w = Start();
  ASSERT_TRUE(QTest::qWaitFor([] { return TipTextsFetched; }, 5000));
  ASSERT_EQ(server.requests.size(), 1u);
  EXPECT_EQ(server.requests[0], "GET /tips.txt HTTP/1.1");
  EXPECT_EQ(TipTexts(0), "第一条提示");
  EXPECT_EQ(TipTexts(1), "第二条");
  EXPECT_NE(TipTexts(2), "后面的不算");
  EXPECT_EQ(Sz(1027), 5);
  EXPECT_TRUE(MarqueeMenuShown(w));
  EXPECT_TRUE(w.MenuAction("PTJS")->isChecked());

  // "普通": a character every 500 ms.
  const QString base = QString::fromStdString(MessageTexts(21));
  EXPECT_TRUE(TitleAfter(w, 600, [](const QString& t) { return t.endsWith("第"); })) << w.windowTitle().toStdString();
  EXPECT_TRUE(TitleAfter(w, 600, [](const QString& t) { return t.endsWith("第一"); })) << w.windowTitle().toStdString();
  now += 300;
  QTest::qWait(150);
  EXPECT_TRUE(w.windowTitle().endsWith("第一")) << w.windowTitle().toStdString();
  // "快速": 200 ms a character.
  w.MenuAction("KSJS")->trigger();
  EXPECT_EQ(w.windowTitle(), base);
  EXPECT_TRUE(w.MenuAction("KSJS")->isChecked());
  EXPECT_TRUE(TitleAfter(w, 250, [](const QString& t) { return t.endsWith("第一条"); })) << w.windowTitle().toStdString();
  EXPECT_TRUE(TitleAfter(w, 250, [](const QString& t) { return t.endsWith("第一条提"); })) << w.windowTitle().toStdString();
  // "停止": the title keeps its base caption.
  w.MenuAction("TZJS")->trigger();
  EXPECT_EQ(w.windowTitle(), base);
  now += 5000;
  QTest::qWait(200);
  EXPECT_EQ(w.windowTitle(), base);
  EXPECT_EQ(Sz(1125), 0);
  // "普通" runs it again.
  w.MenuAction("PTJS")->trigger();
  EXPECT_TRUE(TitleAfter(w, 600, [&base](const QString& t) { return t.size() > base.size() + 11; }))
      << w.windowTitle().toStdString();
}

// The characters of a title that the title's font, with the fonts the
// system falls back to, draws as a box or not at all.
QString UndrawnCharacters(const QString& title) {
  QString undrawn;
  for (char32_t c : title.toUcs4()) {
    const QString one = QString::fromUcs4(&c, 1);
    QTextLayout layout(one, QApplication::font());
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    bool drawn = !layout.glyphRuns().isEmpty();
    for (const QGlyphRun& run : layout.glyphRuns())
      for (quint32 glyph : run.glyphIndexes()) drawn = drawn && glyph != 0;
    if (!drawn && !undrawn.contains(one)) undrawn += one;
  }
  return undrawn;
}

// A fetched tip runs through the title and out again: every title on the
// way holds only characters the title's font draws (the filler included),
// and once the tip has passed the title is the program's name alone.
TEST_F(TipFetchTest, TheTitleShowsOnlyDrawnCharactersAndComesBackBetweenTips) {
  server.answer = LoopbackHttpServer::Answer(200, QString("春\uE068天;").toUtf8());
  SetTipAddress("/tips.txt");
  MainWindow& w = Start();
  ASSERT_TRUE(QTest::qWaitFor([] { return TipTextsFetched; }, 5000));
  EXPECT_EQ(TipTexts(0), "春天");
  // Ticks of the window's own timer, on a clock that passes a step of the
  // marquee at each.
  TimeGetTime = [this] { return now += 600; };
  auto tick = [&w] {
    ASSERT_TRUE(w.Timer()->isActive());
    QTimerEvent event(w.Timer()->timerId());
    QCoreApplication::sendEvent(w.Timer(), &event);
    QApplication::processEvents();
  };
  const QString base = QString::fromStdString(MessageTexts(21));
  std::vector<QString> titles;
  for (int k = 0; k < 200 && (titles.empty() || Sz(1125) != 0); ++k) {
    tick();
    if (titles.empty() || titles.back() != w.windowTitle()) titles.push_back(w.windowTitle());
  }
  EXPECT_EQ(Sz(1125), 0);
  EXPECT_TRUE(std::any_of(titles.begin(), titles.end(), [](const QString& t) { return t.endsWith("春天"); }));
  for (const QString& title : titles)
    EXPECT_EQ(UndrawnCharacters(title).toStdString(), "") << title.toStdString();
  // Between tips the title is the program's name alone.
  EXPECT_EQ(w.windowTitle(), base);
  for (int k = 0; k < 5; ++k) tick();
  EXPECT_EQ(w.windowTitle(), base);
}

// A tip text in UTF-8 or in the GBK of older servers reads the same.
TEST_F(TipFetchTest, TipsInUtf8OrGbkReadTheSame) {
  for (const std::string& body : {std::string("春天;夏天;"), Utf8ToGbk("春天;夏天;")}) {
    LoopbackHttpServer own;
    own.answer = LoopbackHttpServer::Answer(200, QByteArray::fromStdString(body));
    SetLinks("\n\n" + own.Url("/tips.txt") + "\n");
    Start();
    ASSERT_TRUE(QTest::qWaitFor([] { return TipTextsFetched; }, 5000));
    EXPECT_EQ(TipTexts(0), "春天");
    EXPECT_EQ(TipTexts(1), "夏天");
    CloseEditor();
    ResetAppState();
  }
}

// A server that takes the connection and never answers: the window is up
// while the fetch still waits. With a time limit that no start reaches, the
// connection is still open once the start has returned, whatever the start
// took.
TEST_F(TipFetchTest, ANeverAnsweringServerDelaysNothing) {
  server.silent = true;
  SetTipAddress("/tips.txt");
  TipFetchTimeoutMs = 60000;
  MainWindow& w = Start();
  EXPECT_TRUE(w.isVisible());
  ASSERT_TRUE(QTest::qWaitFor([this] { return server.requests.size() == 1; }, 10000));
  EXPECT_EQ(server.open, 1);  // the start is over, the fetch still waits
  ExpectBuiltInTips(w);
  EXPECT_EQ(server.open, 1);
  EXPECT_TRUE(Boxes().shown.empty());
}

// After its time limit the fetch from a never answering server gives up
// without a word, however long the start took.
TEST_F(TipFetchTest, ANeverAnsweringServerIsGivenUpAfterTheLimit) {
  server.silent = true;
  SetTipAddress("/tips.txt");
  TipFetchTimeoutMs = 400;
  QElapsedTimer since;
  since.start();
  MainWindow& w = Start();
  EXPECT_TRUE(QTest::qWaitFor([&] { return since.elapsed() >= 400 && server.open == 0; }, 10000));  // given up
  QTest::qWait(100);
  ExpectBuiltInTips(w);
  EXPECT_EQ(server.open, 0);
  EXPECT_TRUE(Boxes().shown.empty());
}

// Answers that are no tip text show nothing: errors, a redirect (not
// followed), a connection closed without an answer.
TEST_F(TipFetchTest, AnswersThatAreNoTipTextShowNothing) {
  struct Case {
    const char* name;
    QByteArray answer;
  } cases[] = {
      {"404", LoopbackHttpServer::Answer(404, "甲;乙;")},
      {"500", LoopbackHttpServer::Answer(500, "甲;乙;")},
      {"redirect", LoopbackHttpServer::Answer(302, "", "Location: /other.txt\r\n")},
      {"no answer", QByteArray()},
      {"not HTTP", "甲;乙;"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LoopbackHttpServer own;
    own.answer = c.answer;
    SetLinks("\n\n" + own.Url("/tips.txt") + "\n");
    MainWindow& w = Start();
    EXPECT_TRUE(QTest::qWaitFor([&own] { return own.connections >= 1 && own.open == 0; }, 5000));
    QTest::qWait(150);
    // Only the address itself was asked (Qt asks once more when a
    // connection closes without an answer).
    EXPECT_FALSE(own.requests.empty());
    for (const std::string& request : own.requests) EXPECT_EQ(request, "GET /tips.txt HTTP/1.1");
    if (!c.answer.isEmpty() && c.answer.startsWith("HTTP/")) EXPECT_EQ(own.requests.size(), 1u);
    ExpectBuiltInTips(w);
    EXPECT_TRUE(Boxes().shown.empty());
    CloseEditor();
    ResetAppState();
  }
}

// A huge answer is read only up to its limit: the client stops reading, and
// every tip is cut to its longest.
TEST_F(TipFetchTest, AHugeAnswerIsCapped) {
  QByteArray tip = QString("很长的提示").repeated(200).toUtf8() + ";";  // 1000 characters
  server.answer = LoopbackHttpServer::Answer(200, tip.repeated(16000));  // 48 MB
  SetTipAddress("/tips.txt");
  MainWindow& w = Start();
  ASSERT_TRUE(QTest::qWaitFor([] { return TipTextsFetched; }, 5000));
  WaitForTheAnswer();
  EXPECT_LT(server.written, server.answer.size() / 2);  // the rest was never read
  for (int k = 0; k <= 40; ++k) {
    const QString t = QString::fromStdString(TipTexts(k));
    if (k < 21) {
      EXPECT_EQ(t.size(), kTipMaxChars) << k;  // 64 KiB hold 21 whole pieces
      EXPECT_TRUE(t.startsWith("很长的提示")) << k;
    }
    EXPECT_LE(t.size(), kTipMaxChars) << k;
  }
  EXPECT_TRUE(MarqueeMenuShown(w));
}

// Answers that are no text store no tip: a content type other than plain
// text, or bytes that are no text whatever the answer calls them (a binary
// file once became three tips of garbage).
TEST_F(TipFetchTest, AnswersThatAreNoTextStoreNoTip) {
  QRandomGenerator random(20260101);
  QByteArray garbage;
  for (int i = 0; i < 20000; ++i) garbage += static_cast<char>(random.bounded(256));
  garbage.replace(100, 1, ";").replace(5000, 1, ";").replace(19000, 1, ";");
  const QByteArray png("\x89PNG\r\n\x1a\n\0\0\0\rIHDR;\0\0\x01;\0;", 23);
  struct Case {
    const char* name;
    QByteArray type;  // the Content-Type header's value
    QByteArray body;
  } cases[] = {
      {"a picture as a picture", "image/png", png},
      {"a picture called text", "text/plain", png},
      {"random bytes called text", "text/plain; charset=utf-8", garbage},
      {"a download", "application/octet-stream", "甲;乙;丙;"},
      {"a web page", "text/html; charset=utf-8", "<html>甲;乙;丙;</html>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LoopbackHttpServer own;
    own.answer = "HTTP/1.1 200 OK\r\nContent-Type: " + c.type + "\r\nContent-Length: " +
                 QByteArray::number(c.body.size()) + "\r\nConnection: close\r\n\r\n" + c.body;
    SetLinks("\n\n" + own.Url("/tips.txt") + "\n");
    MainWindow& w = Start();
    EXPECT_TRUE(QTest::qWaitFor([&own] { return own.connections >= 1 && own.open == 0; }, 5000));
    QTest::qWait(150);
    ExpectBuiltInTips(w);
    EXPECT_TRUE(Boxes().shown.empty());
    CloseEditor();
    ResetAppState();
  }
}

// The body of a "gzip" answer: its head, the deflate stream (a zlib stream
// without its two bytes of head and four of check) and its own check, the
// CRC-32 and the length.
QByteArray Gzipped(const QByteArray& bytes) {
  const QByteArray zlib = qCompress(bytes).mid(4);
  uint32_t crc = 0xFFFFFFFFu;
  for (const char ch : bytes) {
    crc ^= static_cast<unsigned char>(ch);
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  crc ^= 0xFFFFFFFFu;
  QByteArray out("\x1f\x8b\x08\0\0\0\0\0\0\x03", 10);
  out += zlib.mid(2, zlib.size() - 6);
  for (const uint32_t v : {crc, static_cast<uint32_t>(bytes.size())})
    for (int k = 0; k < 4; ++k) out += static_cast<char>((v >> (8 * k)) & 0xFF);
  return out;
}

// Packed answers store no tip: the fetch asks for the text as it is, and an
// answer packed all the same (gzip, deflate) is refused unread, not unpacked
// whole on the window's thread past the limit on what is read.
TEST_F(TipFetchTest, PackedAnswersStoreNoTip) {
  const QByteArray tips = QString("甲;乙;丙;").toUtf8().repeated(2000);
  // qCompress gives a zlib stream behind its four bytes of length: the body
  // of a "deflate" answer.
  const QByteArray deflated = qCompress(tips).mid(4);
  struct Case {
    const char* name;
    QByteArray coding;
    QByteArray body;
  } cases[] = {
      {"deflate", "deflate", deflated},
      {"gzip", "gzip", Gzipped(tips)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LoopbackHttpServer own;
    own.answer = LoopbackHttpServer::Answer(200, c.body, "Content-Encoding: " + c.coding + "\r\n");
    SetLinks("\n\n" + own.Url("/tips.txt") + "\n");
    MainWindow& w = Start();
    EXPECT_TRUE(QTest::qWaitFor([&own] { return own.connections >= 1 && own.open == 0; }, 5000));
    QTest::qWait(150);
    ASSERT_FALSE(own.heads.empty());
    EXPECT_NE(QByteArray::fromStdString(own.heads[0]).toLower().indexOf("\r\naccept-encoding: identity"), -1)
        << own.heads[0];
    ExpectBuiltInTips(w);
    EXPECT_TRUE(Boxes().shown.empty());
    CloseEditor();
    ResetAppState();
  }
}

// What a text answer holds becomes plain display text: no control character
// or terminal sequence, no direction override, no zero-width character,
// nothing longer than a tip may be; an answer without a content type is
// taken as text when it is text.
TEST_F(TipFetchTest, FetchedTipsArePlainText) {
  const QByteArray body = QString("\x1b[2J清屏;abc\u202Efed;春\u200B天\u2066x\u2069;\u2028\u2029;" +
                                  QString("长").repeated(600) + ";")
                              .toUtf8();
  for (const QByteArray& type : {QByteArray("Content-Type: text/plain; charset=utf-8\r\n"), QByteArray()}) {
    SCOPED_TRACE(type.toStdString());
    LoopbackHttpServer own;
    own.answer = "HTTP/1.1 200 OK\r\n" + type + "Content-Length: " + QByteArray::number(body.size()) +
                 "\r\nConnection: close\r\n\r\n" + body;
    SetLinks("\n\n" + own.Url("/tips.txt") + "\n");
    MainWindow& w = Start();
    ASSERT_TRUE(QTest::qWaitFor([] { return TipTextsFetched; }, 5000));
    EXPECT_EQ(TipTexts(0), "[2J清屏");
    EXPECT_EQ(TipTexts(1), "abcfed");
    EXPECT_EQ(TipTexts(2), "春天x");
    EXPECT_EQ(TipTexts(3), "");
    EXPECT_EQ(QString::fromStdString(TipTexts(4)), QString("长").repeated(kTipMaxChars));
    EXPECT_TRUE(MarqueeMenuShown(w));
    CloseEditor();
    ResetAppState();
  }
}

// Entries 36 and 37 of a fetched text switch their hidden menus on by a
// third character "y" (those of entry 38 show from the start); a text too
// short to reach them, or entries whose third character is no "y", shows
// none.
TEST_F(TipFetchTest, FetchedEntriesSwitchTheirMenus) {
  auto pieces = [](std::vector<std::string> last) {
    std::string text;
    for (int k = 0; k < 36; ++k) text += "提示" + std::to_string(k) + ";";
    for (const std::string& piece : last) text += piece + ";";
    return text;
  };
  const std::vector<const char*> entry36 = {"xzxb"}, entry37 = {"fwzy", "yyjlt", "yyjlts", "cxzlt"};
  struct Case {
    const char* name;
    std::string text;
    bool on36, on37;
  } cases[] = {
      {"all three", pieces({"..y", "有用y", "1.yes"}), true, true},
      {"only 37", pieces({"..n", "xyy", "AB"}), false, true},
      {"only 36 (a text of 37 pieces)", pieces({"下载y"}), true, false},
      {"two characters", pieces({"xy", "yy"}), false, false},
      {"a hidden character is no third one", pieces({"a\u200By", "a\u202Ey", "y"}), false, false},
      {"a short text", "甲;乙;", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LoopbackHttpServer own;
    own.answer = LoopbackHttpServer::Answer(200, QByteArray::fromStdString(c.text));
    SetLinks("\n\n" + own.Url("/tips.txt") + "\n");  // no address of "备用主页" of its own
    MainWindow& w = Start();
    ASSERT_TRUE(QTest::qWaitFor([] { return TipTextsFetched; }, 5000));
    ASSERT_TRUE(MarqueeMenuShown(w));
    auto shownAsSwitched = [&] {
      for (const char* item : entry36)
        if (w.MenuAction(item)->isVisible() != c.on36) return false;
      for (const char* item : entry37)
        if (w.MenuAction(item)->isVisible() != c.on37) return false;
      return true;
    };
    // The window takes the menus' state within a few tens of milliseconds;
    // a menu that is not to show is given time to show wrongly.
    QTest::qWait(200);
    EXPECT_TRUE(QTest::qWaitFor(shownAsSwitched, 5000));
    for (const char* item : entry36) EXPECT_EQ(w.MenuAction(item)->isVisible(), c.on36) << item;
    for (const char* item : entry37) EXPECT_EQ(w.MenuAction(item)->isVisible(), c.on37) << item;
    for (const char* item : {"xzyq", "sczp"}) EXPECT_TRUE(w.MenuAction(item)->isVisible()) << item;
    CloseEditor();
    ResetAppState();
  }
}

// Without an http or https address on the setting's third line no
// connection is made.
TEST_F(TipFetchTest, WithoutAnAddressNoConnectionIsMade) {
  const std::string port = std::to_string(QUrl(QString::fromStdString(server.Url("/"))).port());
  const std::string settings[] = {
      "",                                      // no setting at all (the file is removed)
      server.Url("/tips.txt") + "\n",          // on the first line: the maker's pages
      "https://a.example/\n" + server.Url("/tips.txt") + "\n",  // the second line
      "\n\n\n" + server.Url("/tips.txt") + "\n",                // the fourth line
      "\n\nftp://127.0.0.1:" + port + "/tips.txt\n",
      "\n\nfile:///etc/hostname\n",
      "\n\nhttp://user@127.0.0.1:" + port + "/tips.txt\n",
      "\n\n127.0.0.1:" + port + "/tips.txt\n",
  };
  for (const std::string& setting : settings) {
    SCOPED_TRACE(setting);
    if (!setting.empty()) SetLinks(setting);
    MainWindow& w = Start();
    QTest::qWait(150);
    EXPECT_EQ(server.connections, 0);
    ExpectBuiltInTips(w);
    CloseEditor();
    ResetAppState();
  }
}

}  // namespace
