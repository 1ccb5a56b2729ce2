#pragma once

// The scheme lists of the chooser and the designer. Each item shows its
// name as UTF-8 but keeps the stored GBK bytes and the record number beside
// it, so what is written back is exactly what was read, even for a name
// that does not decode cleanly.

#include <optional>

#include "platform/Bytes.h"
#include "schemes/SchemeStore.h"

class QComboBox;

namespace tarrik {

struct SelectedRecord {
    int recordNumber = 0;
    GbkText name;
};

// Replaces the items with the listing, in record order. Item 0 ends
// selected only when the listing says so; otherwise no item is selected.
// Emits no activation: only the player's own choices count as selecting.
void fillRecordCombo(QComboBox& box, const RecordListing& listing);

// The item selected, or nullopt when none is.
std::optional<SelectedRecord> selectedRecord(const QComboBox& box);

// The record number and stored name of item `index`; precondition: a valid index.
SelectedRecord recordAt(const QComboBox& box, int index);

}  // namespace tarrik
