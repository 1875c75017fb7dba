// The device dialog frmDevCap: the list of MIDI input ports and "确定".
#include <QApplication>
#include <QDialog>
#include <QListWidget>
#include <QPushButton>

#include "midiin/midi_input.h"
#include "model/message_texts.h"
#include "platform/message_box.h"
#include "platform/modal_dialog.h"

namespace {

// Sizes in pixels of the dialog's twips (15 twips to a pixel).
constexpr int Px(int twips) { return twips / 15; }

class MidiDeviceDialog : public QDialog {
 public:
  MidiDeviceDialog() : QDialog(QApplication::activeWindow()) {
    setObjectName("frmDevCap");
    // Fixed border, a title but no close, minimise or maximise box: "确定"
    // is the only way out.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint);
    setFixedSize(Px(3105), Px(2085) - 25);
    list_ = new QListWidget(this);
    list_->setObjectName("lstIn");
    list_->setGeometry(Px(90), Px(330) - 10, Px(2835), Px(780));
    ok_ = new QPushButton(this);
    ok_->setObjectName("cmdOK");
    ok_->setGeometry(Px(990), Px(1440) - 10, Px(885), Px(465) - 6);
    ok_->setDefault(true);
    connect(list_, &QListWidget::currentRowChanged, this, [](int row) {
      if (row >= 0) MidiInDevice = row;  // lstIn.Click
    });
    connect(ok_, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
  }

  // Load: texts, the message, the list of ports with the preselected entry.
  void Load(const std::vector<std::string>& ports) {
    SetMidiInTexts();
    MsgBox(MessageTexts(10), kOkOnly);
    for (const std::string& name : ports) list_->addItem(QString::fromStdString(name.substr(0, name.find('\0'))));
    const int count = list_->count();
    if (count == 0) return;
    const int select = MidiDevicePreselect == 255 ? count - 1 : MidiDevicePreselect;
    if (select >= 0 && select < count) list_->setCurrentRow(select);
  }

 protected:
  void reject() override {}  // Escape does not close it

 private:
  void SetMidiInTexts() {
    setWindowTitle(QString::fromUtf8("MIDI输入设备选择"));
    ok_->setText(QString::fromUtf8("确定"));
  }
  void cmdOK_Click() {
    QListWidgetItem* item = MidiInDevice >= 0 && MidiInDevice < list_->count() ? list_->item(MidiInDevice) : nullptr;
    MidiInDeviceName = item ? item->text().toStdString() : std::string();
    SaveMidiIni();
    accept();
  }

  QListWidget* list_ = nullptr;
  QPushButton* ok_ = nullptr;
};

}  // namespace

void ShowMidiDeviceDialog() {
  if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) return;
  // Nothing to choose: one message says why, no dialog follows.
  const std::optional<std::vector<std::string>> ports = MidiInPorts();
  const std::string missing = MissingMidiInputText(ports);
  if (!missing.empty()) {
    MsgBox(missing, kOkOnly + kExclamation);
    return;
  }
  MidiDeviceDialog dialog;
  dialog.Load(*ports);
  CentreOnScreen(dialog);
  RunModal(dialog);
}
