/*
 * Fills a combo box from a record listing and reads its items back: each item shows the name
 * decoded from GBK to UTF-8 and keeps, under two user roles, the record number and the stored name
 * bytes, which recordAt returns unchanged.
 */
#include "gui/SchemeListCombo.h"

#include <QByteArray>
#include <QComboBox>
#include <QSignalBlocker>

#include "platform/TextCodec.h"

namespace tarrik {

namespace {
constexpr int RECORD_NUMBER_ROLE = Qt::UserRole;
constexpr int STORED_NAME_ROLE = Qt::UserRole + 1;
}  // namespace

void fillRecordCombo(QComboBox& box, const RecordListing& listing) {
    // Blocks the box's signals during the refill, so clearing and adding emit neither index
    // changes nor activation.
    const QSignalBlocker quiet(&box);
    box.clear();
    for (const ListedRecord& item : listing.items) {
        const std::string shown = gbkToUtf8(item.name);
        box.addItem(QString::fromUtf8(shown.data(), static_cast<qsizetype>(shown.size())));
        const int index = box.count() - 1;
        box.setItemData(index, item.recordNumber, RECORD_NUMBER_ROLE);
        box.setItemData(index, QByteArray(item.name.data(), static_cast<qsizetype>(item.name.size())),
                        STORED_NAME_ROLE);
    }
    // Qt selects the first item added to an empty box by itself; a listing
    // that ends without a selection must show none.
    box.setCurrentIndex(listing.selectFirst && box.count() > 0 ? 0 : -1);
}

SelectedRecord recordAt(const QComboBox& box, int index) {
    const QByteArray name = box.itemData(index, STORED_NAME_ROLE).toByteArray();
    return {box.itemData(index, RECORD_NUMBER_ROLE).toInt(), GbkText(name.constData(), static_cast<std::size_t>(name.size()))};
}

std::optional<SelectedRecord> selectedRecord(const QComboBox& box) {
    const int index = box.currentIndex();
    // currentIndex is -1 after a fill without selection, giving nullopt.
    if (index < 0 || index >= box.count()) return std::nullopt;
    return recordAt(box, index);
}

}  // namespace tarrik
