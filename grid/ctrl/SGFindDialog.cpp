/*
 * Builds the find dialog or, when `replace` is true, the find-and-replace dialog for a CSGCtrl,
 * and forwards every button press and its own closing to CSGCtrl::OnFindReplace together with the
 * current text, check boxes and direction. Which widgets exist depends on `replace`: the replace
 * field and the two Replace buttons exist only in replace mode, and the Up/Down group only in find
 * mode. Request reads whichever widgets exist and uses fixed values for the others, and closeEvent
 * sends the closing notice at most once.
 */
#include "grid/ctrl/SGFindDialog.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "grid/ctrl/SGCtrl.h"

// The control is the dialog's parent and its owner, and it stays modeless so the user can keep
// working in the grid while it shows.
CSGFindDialog::CSGFindDialog(CSGCtrl* ctrl, bool replace) : QDialog(ctrl), ctrl_(ctrl) {
  setModal(false);
  setWindowTitle(replace ? QStringLiteral("Replace") : QStringLiteral("Find"));
  auto* fields = new QGridLayout;
  find_edit_ = new QLineEdit(this);
  auto* find_label = new QLabel(QStringLiteral("Fi&nd what:"), this);
  find_label->setBuddy(find_edit_);
  fields->addWidget(find_label, 0, 0);
  fields->addWidget(find_edit_, 0, 1);
  if (replace) {
    replace_edit_ = new QLineEdit(this);
    auto* replace_label = new QLabel(QStringLiteral("Re&place with:"), this);
    replace_label->setBuddy(replace_edit_);
    fields->addWidget(replace_label, 1, 0);
    fields->addWidget(replace_edit_, 1, 1);
  }
  // The whole-word switch of a text search means the whole cell text here.
  whole_cell_ = new QCheckBox(QStringLiteral("Match &entire cell text"), this);
  match_case_ = new QCheckBox(QStringLiteral("Match &case"), this);
  auto* left = new QVBoxLayout;
  left->addLayout(fields);
  left->addWidget(whole_cell_);
  left->addWidget(match_case_);
  // A replace searches downwards; only the find dialog offers the direction.
  if (!replace) {
    auto* direction = new QGroupBox(QStringLiteral("Direction"), this);
    auto* up = new QRadioButton(QStringLiteral("&Up"), direction);
    down_ = new QRadioButton(QStringLiteral("&Down"), direction);
    down_->setChecked(true);
    auto* direction_layout = new QHBoxLayout(direction);
    direction_layout->addWidget(up);
    direction_layout->addWidget(down_);
    left->addWidget(direction);
  }
  auto* buttons = new QVBoxLayout;
  // Each button's slot copies `action` by value, so every button sends its own request code even
  // though the helper lambda is reused.
  auto add_button = [&](const QString& text, int action) {
    auto* button = new QPushButton(text, this);
    buttons->addWidget(button);
    connect(button, &QPushButton::clicked, this, [this, action] { Request(action); });
    return button;
  };
  add_button(QStringLiteral("&Find Next"), CSGCtrl::kFindNext)->setDefault(true);
  if (replace) {
    add_button(QStringLiteral("&Replace"), CSGCtrl::kFindReplace);
    add_button(QStringLiteral("Replace &All"), CSGCtrl::kFindReplaceAll);
  }
  auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
  connect(cancel, &QPushButton::clicked, this, &QDialog::close);
  buttons->addWidget(cancel);
  buttons->addStretch();
  auto* layout = new QHBoxLayout(this);
  layout->addLayout(left);
  layout->addLayout(buttons);
  // Closing deletes the dialog, so the widget pointers returned by the getters are only good until
  // it closes.
  setAttribute(Qt::WA_DeleteOnClose);
}

void CSGFindDialog::Request(int action) {
  // `ctrl_` is a QPointer, so it becomes null if the control is destroyed first, and any late
  // request is then dropped.
  if (!ctrl_) return;
  if (action == CSGCtrl::kFindClosing) {
    // The closing notice goes out once, even if close runs more than once before the dialog is
    // deleted.
    if (closed_) return;
    closed_ = true;
  }
  // In replace mode there is no Down button, so the search is reported as downward (true). In find
  // mode there is no replace field, so the replacement is an empty string.
  ctrl_->OnFindReplace(action, find_edit_->text(),
                       replace_edit_ ? replace_edit_->text() : QString(), whole_cell_->isChecked(),
                       match_case_->isChecked(), !down_ || down_->isChecked());
}

void CSGFindDialog::closeEvent(QCloseEvent* event) {
  Request(CSGCtrl::kFindClosing);
  QDialog::closeEvent(event);
}
