// An HTTP server on the loopback address inside the test's own process: it
// answers each request with the bytes it was given, or holds the connection
// without a word. No test reaches any other address.
#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QObject>
#include <QTcpServer>
#include <QTcpSocket>
#include <string>
#include <vector>

class LoopbackHttpServer : public QObject {
 public:
  LoopbackHttpServer() {
    server_.listen(QHostAddress::LocalHost, 0);
    connect(&server_, &QTcpServer::newConnection, this, [this] {
      while (QTcpSocket* socket = server_.nextPendingConnection()) Serve(socket);
    });
  }
  bool Listening() const { return server_.isListening(); }
  // An address of this server.
  std::string Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(server_.serverPort()) + path;
  }
  // A whole answer of the status with body as plain text.
  static QByteArray Answer(int status, const QByteArray& body, const QByteArray& headers = {}) {
    return "HTTP/1.1 " + QByteArray::number(status) + " X\r\nContent-Type: text/plain\r\nContent-Length: " +
           QByteArray::number(body.size()) + "\r\nConnection: close\r\n" + headers + "\r\n" + body;
  }

  QByteArray answer;    // written after each request
  bool silent = false;  // write nothing, keep the connection open
  int connections = 0;  // accepted so far
  int open = 0;         // still connected
  std::vector<std::string> requests;  // their first lines
  std::vector<std::string> heads;     // their whole heads, header lines included
  qint64 written = 0;                 // bytes of answers the client took in

 private:
  void Serve(QTcpSocket* socket) {
    ++connections;
    ++open;
    auto* request = new QByteArray;
    connect(socket, &QTcpSocket::readyRead, this, [this, socket, request] {
      const bool before = request->contains("\r\n\r\n");
      *request += socket->readAll();
      if (before || !request->contains("\r\n\r\n")) return;
      requests.push_back(request->left(request->indexOf("\r\n")).toStdString());
      heads.push_back(request->left(request->indexOf("\r\n\r\n")).toStdString());
      if (silent) return;
      socket->write(answer);
      socket->disconnectFromHost();
    });
    connect(socket, &QTcpSocket::bytesWritten, this, [this](qint64 n) { written += n; });
    connect(socket, &QTcpSocket::disconnected, this, [this, socket, request] {
      --open;
      delete request;
      socket->deleteLater();
    });
  }

  QTcpServer server_;
};
