/*
 * A combo box whose entries carry an unsigned value under Qt::UserRole and have no text. The
 * subclass's DrawEntry paints each entry in two places: through EntryDelegate in the open list,
 * and in paintEvent for the closed box. Both paint on white with a black cosmetic pen.
 * InsertSorted keeps the entries in a subclass comparator's order.
 */
#include "views/network/OwnerDrawCombo.h"

#include <QAbstractItemView>
#include <QPainter>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <QStyledItemDelegate>

namespace {

// The open list's entries, drawn by their list on white.
class EntryDelegate : public QStyledItemDelegate {
 public:
  explicit EntryDelegate(const COwnerDrawCombo* combo)
      : QStyledItemDelegate(nullptr), combo_(combo) {}

  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    painter->save();
    painter->fillRect(option.rect, Qt::white);
    painter->setPen(QPen(Qt::black, 0));
    // The value that insertItem stored under Qt::UserRole.
    combo_->DrawEntry(*painter, option.rect, index.data(Qt::UserRole).toUInt(),
                      ItemAction::kDrawEntire, option.state & QStyle::State_Selected);
    painter->restore();
  }
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override {
    // The subclass fixes the height; the width follows the list.
    return QSize(option.rect.width(), combo_->EntryHeight());
  }

 private:
  const COwnerDrawCombo* combo_;
};

}  // namespace

COwnerDrawCombo::COwnerDrawCombo(QWidget* parent) : QComboBox(parent) {
  auto* delegate = new EntryDelegate(this);
  // Parented to the combo, so the combo deletes it.
  delegate->setParent(this);
  setItemDelegate(delegate);
}

unsigned COwnerDrawCombo::ItemData(int index) const {
  // Any index outside the list gives 0, including -1 for no entry.
  return index >= 0 && index < count() ? itemData(index).toUInt() : 0u;
}

int COwnerDrawCombo::InsertSorted(unsigned data, int (*compare)(unsigned, unsigned)) {
  int at = 0;
  while (at < count() && compare(ItemData(at), data) <= 0) ++at;
  insertItem(at, QString(), data);
  return at;
}

void COwnerDrawCombo::paintEvent(QPaintEvent*) {
  QStylePainter painter(this);
  QStyleOptionComboBox option;
  initStyleOption(&option);
  // Text and icon are cleared so the style draws only the frame and the arrow.
  option.currentText.clear();
  option.currentIcon = QIcon();
  painter.drawComplexControl(QStyle::CC_ComboBox, option);
  // With no current entry, the field is left as the style drew it.
  if (currentIndex() < 0) return;
  const QRect field =
      style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
  painter.fillRect(field, Qt::white);
  painter.setPen(QPen(Qt::black, 0));
  // The closed box shows its entry as the list draws it, centred in the field's height.
  const int height = std::min(EntryHeight(), field.height());
  // For example, a 26-pixel field and a 20-pixel entry give an offset of 3; a 16-pixel field
  // shrinks the entry to 16 with no offset.
  const QRect entry(field.left(), field.top() + (field.height() - height) / 2, field.width(),
                    height);
  DrawEntry(painter, entry, ItemData(currentIndex()), ItemAction::kDrawEntire, false);
}
