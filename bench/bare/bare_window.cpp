// A bare Qt window of the editor's size: the start-up benchmark starts it the
// way it starts the editor, and it reports its first paint the same way
// ("painted" on standard output).
#include <QApplication>
#include <QPainter>
#include <QWidget>
#include <cstdio>

namespace {

class BareWindow : public QWidget {
 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter(this).fillRect(rect(), Qt::white);
    if (reported_) return;
    reported_ = true;
    std::fputs("painted\n", stdout);
    std::fflush(stdout);
  }

 private:
  bool reported_ = false;
};

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  BareWindow w;
  w.resize(1180, 860);
  w.show();
  return QApplication::exec();
}
