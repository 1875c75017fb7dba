#include "platform/help_window.h"

#include <QApplication>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QPushButton>
#include <QPointer>
#include <QScreen>
#include <QScrollBar>
#include <QShortcut>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

#include "platform/plain_file.h"

namespace {

// The most a file of the help page (the page, or a picture it shows) takes:
// the page is a few kilobytes.
constexpr size_t kLargestHelpFileBytes = size_t{16} << 20;

// The browser reads the page, and whatever the page names, as every reader of
// the program reads: only a plain file of this system, no larger than a help
// file can be. A FIFO or a device put in its place would never end.
class HelpBrowser : public QTextBrowser {
 public:
  using QTextBrowser::QTextBrowser;

 protected:
  QVariant loadResource(int type, const QUrl& name) override {
    (void)type;
    const QUrl url = name.isRelative() ? source().resolved(name) : name;
    if (!url.isLocalFile()) return {};
    std::vector<char> bytes;
    if (ReadWholePlainFile(url.toLocalFile().toStdString(), kLargestHelpFileBytes, bytes) != WholeFileRead::Read)
      return {};
    return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
  }
};

class HelpView : public QWidget {
 public:
  explicit HelpView(QWidget* owner) : QWidget(owner, Qt::Window) {
    setObjectName("HelpWindow");
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    browser_ = new HelpBrowser(this);
    browser_->setObjectName("HelpBrowser");
    // Links are followed here only within the page: nothing is opened
    // outside the program, and no other file is loaded.
    browser_->setOpenLinks(false);
    browser_->setOpenExternalLinks(false);
    connect(browser_, &QTextBrowser::anchorClicked, this, [this](const QUrl& link) {
      if (link.hasFragment() && (link.isRelative() || link.adjusted(QUrl::RemoveFragment) == page_))
        browser_->scrollToAnchor(link.fragment());
    });
    layout->addWidget(browser_);
    // The window closes as a reader expects: Esc, the desktop's close keys
    // (Ctrl+W), or its own button.
    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(8, 6, 8, 8);
    buttons->addStretch();
    auto* close = new QPushButton(QStringLiteral("关闭"), this);
    close->setObjectName("HelpCloseButton");
    close->setAutoDefault(false);
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    buttons->addWidget(close);
    layout->addLayout(buttons);
    for (const QKeySequence& keys : {QKeySequence(Qt::Key_Escape), QKeySequence(Qt::CTRL | Qt::Key_W)}) {
      auto* shortcut = new QShortcut(keys, this);
      connect(shortcut, &QShortcut::activated, this, &QWidget::close);
    }
    resize(760, 620);
  }

  void Show(const QUrl& page, const QString& section) {
    if (page != page_) {
      page_ = page;
      browser_->setSource(page);
      const QString title = browser_->documentTitle();
      setWindowTitle(title.isEmpty() ? QStringLiteral("帮助") : title);
    }
    if (section.isEmpty())
      browser_->verticalScrollBar()->setValue(0);
    else
      browser_->scrollToAnchor(section);
  }

 private:
  QTextBrowser* browser_ = nullptr;
  QUrl page_;
};

QPointer<HelpView>& Window() {
  static QPointer<HelpView> window;
  return window;
}

}  // namespace

void ShowHelpWindow(const std::string& page, const std::string& section) {
  QWidget* owner = QApplication::activeModalWidget();
  QPointer<HelpView>& window = Window();
  // A window that a modal window would block is made anew for that window.
  if (window && window->parentWidget() != owner) delete window.data();
  const bool fresh = !window;
  if (fresh) {
    window = new HelpView(owner);
    // Placed beside the screen's centre, over what it explains.
    if (QScreen* screen = QApplication::primaryScreen()) {
      const QRect area = screen->availableGeometry();
      window->move(area.x() + (area.width() - window->width()) / 2, area.y() + (area.height() - window->height()) / 2);
    }
  }
  window->show();
  window->Show(QUrl::fromLocalFile(QFileInfo(QString::fromStdString(page)).absoluteFilePath()),
               QString::fromStdString(section));
  window->raise();
  window->activateWindow();
}

QWidget* HelpWindow() { return Window().data(); }

void CloseHelpWindow() { delete Window().data(); }
