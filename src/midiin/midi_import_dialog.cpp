/*
 * Shows the import form as a modal window whose controls follow the form's state. Each pick goes
 * to one of the form's handlers, and Mirror then redraws the whole window from the form, because a
 * pick in one list can change another. RunMidiImportDialog loads the form before it builds the
 * window, since the constructor already copies that state.
 */
#include "midiin/midi_import_dialog.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

#include "midiin/midi_import_form.h"

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

void MirrorCombo(QComboBox* box, const ImportCombo& state) {
  const QSignalBlocker block(box);
  box->clear();
  for (const std::string& item : state.Items) box->addItem(Q(item));
  const int index = box->findText(Q(state.Text));
  // The text can be missing from the list: a freshly filled start list holds only numbers while
  // its text is "缺省". findText then gives -1, no item is selected, and the placeholder shows the
  // text instead.
  box->setPlaceholderText(Q(state.Text));
  box->setCurrentIndex(index);
}

}  // namespace

MidiImportDialog::MidiImportDialog(QWidget* parent) : QDialog(parent) {
  setObjectName("选择midi特性");
  auto* grid = new QGridLayout(this);
  label3_ = AddLabel("Label3");
  combo3_ = AddCombo("Combo3", 选择midi特性_Combo3_Click);
  label4_ = AddLabel("Label4");
  label2_ = AddLabel("Label2");
  combo2_ = AddCombo("Combo2", 选择midi特性_Combo2_Click);
  label6_ = AddLabel("Label6");
  label1_ = AddLabel("Label1");
  combo1_ = AddCombo("Combo1", 选择midi特性_Combo1_Click);
  label5_ = AddLabel("Label5");
  label8_ = AddLabel("Label8");
  combo4_ = AddCombo("Combo4", 选择midi特性_Combo4_Click);
  command1_ = new QPushButton(this);
  command1_->setObjectName("Command1");
  command1_->setDefault(true);
  connect(command1_, &QPushButton::clicked, this, &QDialog::accept);

  grid->addWidget(label3_, 0, 0);
  grid->addWidget(combo3_, 0, 1);
  grid->addWidget(label4_, 0, 2);
  grid->addWidget(label2_, 1, 0);
  grid->addWidget(combo2_, 1, 1);
  grid->addWidget(label6_, 1, 2);
  grid->addWidget(label1_, 2, 0);
  grid->addWidget(combo1_, 2, 1);
  grid->addWidget(label5_, 2, 2);
  grid->addWidget(label8_, 3, 0);
  grid->addWidget(combo4_, 3, 1);
  grid->addWidget(command1_, 4, 0, 1, 3);
  Mirror();
}

QLabel* MidiImportDialog::AddLabel(const char* name) {
  auto* label = new QLabel(this);
  label->setObjectName(name);
  return label;
}

QComboBox* MidiImportDialog::AddCombo(const char* name, void (*handler)(const std::string&)) {
  auto* box = new QComboBox(this);
  box->setObjectName(name);
  box->setMinimumContentsLength(6);
  // Qt sends activated only for a user's pick, so the setCurrentIndex made through Mirror does not
  // call the handler again.
  connect(box, &QComboBox::activated, this, [this, box, handler](int index) {
    handler(box->itemText(index).toStdString());
    Mirror();
  });
  return box;
}

void MidiImportDialog::Mirror() {
  const MidiImportFormState& f = 选择midi特性;
  setWindowTitle(Q(f.Caption));
  label1_->setText(Q(f.Label1));
  label2_->setText(Q(f.Label2));
  label3_->setText(Q(f.Label3));
  label8_->setText(Q(f.Label8));
  label4_->setText(Q(f.Label4));
  label5_->setText(Q(f.Label5));
  label6_->setText(Q(f.Label6));
  MirrorCombo(combo1_, f.Combo1);
  MirrorCombo(combo2_, f.Combo2);
  MirrorCombo(combo3_, f.Combo3);
  MirrorCombo(combo4_, f.Combo4);
  command1_->setText(Q(f.Command1));
}

void RunMidiImportDialog() {
  if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) {
    ShowMidiImportFormAtDefaults();
    return;
  }
  选择midi特性_Load();
  MidiImportDialog dialog(QApplication::activeWindow());
  dialog.adjustSize();
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect area = screen->availableGeometry();
    // adjustSize must come first, as the offset is half the dialog's size. In an area of 1920 by
    // 1040 at 0,0 a dialog of 300 by 200 goes to 959-149 and 519-99, that is 810,420.
    dialog.move(area.center() - dialog.rect().center());
  }
  // The result is not looked at: picks are stored as they are made, so closing the window without
  // the button keeps them too.
  dialog.exec();
}
