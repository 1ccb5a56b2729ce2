#include "schemes/SchemeDesigner.h"

#include <string>
#include <string_view>

#include "platform/Files.h"
#include "platform/TextCodec.h"

namespace tarrik {

namespace {

constexpr int SQUARE = 30;
// A picture whose sides both differ from a square's is redrawn this size,
// leaving the canvas's last column and row as they were.
constexpr int STRETCHED_SIDE = 29;
// Generous bounds for one picture or one sound; a larger file is not read at
// all rather than tying up memory and the store.
constexpr std::size_t MAX_PICTURE_FILE_BYTES = 16u << 20;
constexpr std::size_t MAX_SOUND_FILE_BYTES = 64u << 20;

const char* const PICTURE_DIALOG_TITLE = "请选择一个图片文件";
const char* const PICTURE_FILTER = "图片文件(*.bmp;*.jpg;*.gif;*.ico;*.cur)|*.bmp;*.jpg;*.gif;*.ico;*.cur";
const char* const SOUND_DIALOG_TITLE = "请选择一个声音文件";
const char* const SOUND_FILTER = "声音文件(*.wav;*.mid)|*.WAV;*.MID";

// What distinguishes the three kinds; everything else they do alike.
struct KindWiring {
    std::string_view storeKind;
    int firstPictureTag;  // 0: the kind holds sounds, not pictures
    int pictureCount;
};

constexpr KindWiring WIRING[] = {
    {KIND_SCENE_SCHEME, 1, 6},
    {KIND_MAN_SCHEME, 7, 8},
    {KIND_MUSIC_SCHEME, 0, 0},
};

}  // namespace

void SchemeDesigner::open() {
    for (SchemeKind kind : {SchemeKind::Scene, SchemeKind::Man, SchemeKind::Music}) {
        s_.store.ensureDefaultScheme(WIRING[index(kind)].storeKind);
        fillSchemeList(kind);
    }
    // The checked box always names the slot "更改所选音乐" acts on, also
    // when no music default was there to reset it.
    if (sounds_.selectedSlot >= 1 && sounds_.selectedSlot <= DESIGNER_SOUND_SLOTS)
        view_.showSelectedSoundSlot(sounds_.selectedSlot);
}

const ListedRecord* SchemeDesigner::selectedRecord(SchemeKind kind) const {
    const int selected = selected_[index(kind)];
    const std::vector<ListedRecord>& list = lists_[index(kind)];
    if (selected < 0 || selected >= static_cast<int>(list.size())) return nullptr;
    return &list[static_cast<std::size_t>(selected)];
}

void SchemeDesigner::setPicture(int tag, Bytes fileBytes) {
    pictures_[static_cast<std::size_t>(tag - 1)] = std::move(fileBytes);
    view_.showPicture(tag, picture(tag));
}

void SchemeDesigner::showRecord(SchemeKind kind, int recordNumber) {
    RecordTable& table = s_.store.table();
    if (!table.gotoRecord(recordNumber)) return;
    if (kind == SchemeKind::Music) {
        std::vector<Bytes> sounds;
        for (int field = 1; field <= DESIGNER_SOUND_SLOTS; ++field) sounds.push_back(table.readBytes(payloadField(field)));
        sounds_.sounds = std::move(sounds);
        return;
    }
    const KindWiring& w = WIRING[index(kind)];
    for (int i = 0; i < w.pictureCount; ++i) setPicture(w.firstPictureTag + i, table.readBytes(payloadField(i + 1)));
}

void SchemeDesigner::fillSchemeList(SchemeKind kind) {
    const RecordListing listing = s_.store.listRecords(WIRING[index(kind)].storeKind);
    std::vector<ListedRecord>& list = lists_[index(kind)];
    list = listing.items;
    int& selected = selected_[index(kind)];
    selected = listing.selectFirst && !list.empty() ? 0 : -1;
    int shown = -1;
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].name == DEFAULT_SCHEME_NAME) shown = static_cast<int>(i);
    if (shown >= 0) selected = shown;
    shownItem_[index(kind)] = shown;
    view_.showSchemeList(kind, list, selected);
    if (shown < 0) return;
    showRecord(kind, list[static_cast<std::size_t>(shown)].recordNumber);
    if (kind == SchemeKind::Music) {
        sounds_.selectedSlot = 1;
        view_.showSelectedSoundSlot(1);
    }
}

void SchemeDesigner::chooseScheme(SchemeKind kind, int item) {
    const std::vector<ListedRecord>& list = lists_[index(kind)];
    if (item < 0 || item >= static_cast<int>(list.size())) return;
    selected_[index(kind)] = item;
    if (item == shownItem_[index(kind)]) return;
    shownItem_[index(kind)] = item;
    showRecord(kind, list[static_cast<std::size_t>(item)].recordNumber);
}

void SchemeDesigner::newScheme(SchemeKind kind) {
    const std::string typed = s_.dialogs.inputBox("输入一个新的方案名:", "新的方案", "");
    if (typed.empty()) return;
    // GB18030 keeps a character GBK lacks, so no name typed is cut or lost.
    const GbkText name = utf8ToGbk(typed);
    const std::string_view storeKind = WIRING[index(kind)].storeKind;
    if (s_.store.findScheme(storeKind, name)) {
        s_.dialogs.messageBox("\"" + typed + "\"方案已存在", "注意", MessageButtons::Ok);
        return;
    }
    if (!s_.store.addScheme(storeKind, name, builtInSetOf(storeKind)())) {
        // Nothing else tells the player the scheme was not made.
        s_.dialogs.messageBox("方案没能写入数据库", "注意", MessageButtons::Ok);
        return;
    }
    fillSchemeList(kind);
}

void SchemeDesigner::deleteScheme(SchemeKind kind) {
    // With no item selected there is no record to name: the first record of
    // the store must not be taken for it.
    const ListedRecord* selected = selectedRecord(kind);
    if (!selected) return;
    s_.store.deleteRecordNumber(selected->recordNumber);
    fillSchemeList(kind);
}

void SchemeDesigner::writeBack(SchemeKind kind) {
    const ListedRecord* selected = selectedRecord(kind);
    if (!selected) return;
    std::vector<Bytes> payload;
    const KindWiring& w = WIRING[index(kind)];
    if (kind == SchemeKind::Music) {
        payload = sounds_.sounds;
        payload.resize(DESIGNER_SOUND_SLOTS);
    } else {
        for (int i = 0; i < w.pictureCount; ++i) payload.push_back(picture(w.firstPictureTag + i));
    }
    // The listed name goes back byte for byte, never through a decoded text.
    if (!s_.store.rewriteScheme(selected->recordNumber, w.storeKind, selected->name, payload)) {
        // Refilling would show the default and drop the edits the store did not take.
        s_.dialogs.messageBox("方案没能写入数据库", "注意", MessageButtons::Ok);
        return;
    }
    fillSchemeList(kind);
}

void SchemeDesigner::pickPicture(int tag) {
    if (tag < 1 || tag > DESIGNER_PICTURE_COUNT) return;
    const auto path = s_.dialogs.openFileDialog(PICTURE_DIALOG_TITLE, PICTURE_FILTER, "");
    if (!path) return;
    const auto bytes = readWholeFile(*path, MAX_PICTURE_FILE_BYTES);
    const PictureHandle handle = bytes ? s_.pictures.loadPicture(*bytes) : 0;
    if (handle == 0) {
        // Said, so that the player does not take the old picture for the new one.
        s_.dialogs.messageBox("所选文件不是可用的图片，图片没有更改:\n" + *path, "注意", MessageButtons::Ok);
        return;
    }
    const int width = s_.pictures.pictureWidth(handle);
    const int height = s_.pictures.pictureHeight(handle);
    if (width != SQUARE && height != SQUARE) {
        Bytes redrawn = view_.stretchOntoCanvas(*bytes, STRETCHED_SIDE);
        if (!redrawn.empty()) setPicture(tag, std::move(redrawn));
    } else {
        setPicture(tag, *bytes);
    }
    s_.pictures.releasePicture(handle);
}

void SchemeDesigner::selectAndPlaySound(int slot) {
    if (slot < 1 || slot > DESIGNER_SOUND_SLOTS) return;
    sounds_.selectedSlot = slot;
    const std::size_t at = static_cast<std::size_t>(slot - 1);
    s_.sound.play(at < sounds_.sounds.size() ? sounds_.sounds[at] : Bytes{}, false);
}

void SchemeDesigner::changeSound() {
    const auto path = s_.dialogs.openFileDialog(SOUND_DIALOG_TITLE, SOUND_FILTER, "");
    if (!path) return;
    const auto bytes = readWholeFile(*path, MAX_SOUND_FILE_BYTES);
    if (!bytes || bytes->empty()) return;
    if (sounds_.selectedSlot < 1 || sounds_.selectedSlot > DESIGNER_SOUND_SLOTS) return;
    if (sounds_.sounds.size() < DESIGNER_SOUND_SLOTS) sounds_.sounds.resize(DESIGNER_SOUND_SLOTS);
    sounds_.sounds[static_cast<std::size_t>(sounds_.selectedSlot - 1)] = *bytes;
}

}  // namespace tarrik
