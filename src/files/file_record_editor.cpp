#include "files/file_record_editor.h"

#include "board/file_record_save.h"
#include "board/record_fields.h"
#include "data/board_kind.h"
#include "data/open_list.h"
#include "extdesc/ext_desc_editor.h"
#include "files/file_panel.h"
#include "frame/colors.h"
#include "frame/messages.h"
#include "frame/screen_frame.h"
#include "kit/entry_screen.h"
#include "kit/window.h"
#include "platform/io_errors.h"
#include "platform/screen_console.h"

namespace kav::files {

namespace {

using F = board::FileEditField;
using data::ExtEditStatus;

// Alt-B, an extra exit command of the entry screen.
constexpr int kToggleBeepCommand = 1;

struct FieldSpec {
  F field;
  const char* picture;
  kit::FieldKind kind;
  std::uint32_t min, max;
  int helpIndex;
};

constexpr FieldSpec kFields[board::kFileEditFieldCount] = {
    {F::name, "!!!!!!!!!!!!", kit::FieldKind::text, 0, 0, 1},
    {F::upBy, "", kit::FieldKind::text, 0, 0, 2},
    {F::description, "", kit::FieldKind::text, 0, 0, 3},
    {F::ownerSystem, "99999", kit::FieldKind::number, 0, 65535, 4},
    {F::ownerUser, "99999", kit::FieldKind::number, 0, 65535, 5},
    {F::downloads, "99999", kit::FieldKind::number, 0, 65535, 6},
    {F::mask, "99999", kit::FieldKind::number, 0, 65535, 7},
    {F::date, "mm/dd/yy", kit::FieldKind::date, 0, 0, 8},
    {F::fileType, "999", kit::FieldKind::number, 0, 255, 9},
    {F::size, "999999999", kit::FieldKind::number, 0, 999999999, 11},
    // Three characters 254, shown as they are; entering it opens the
    // extended description editor.
    {F::extDesc, "\xFE\xFE\xFE", kit::FieldKind::text, 0, 0, 0},
};

// Each field lies on the panel's value; the Desc field takes the 58
// characters the record can store, one less than the panel shows.
const FileInfoField& panelPlace(F field) {
  return fileInfoField(static_cast<FileInfoItem>(static_cast<int>(field) - 1));
}

int fieldWidth(F field) {
  return field == F::description ? static_cast<int>(board::kDescriptionFieldWidth) : panelPlace(field).valueWidth;
}

int number(F field) { return static_cast<int>(field); }

kit::FieldCheck checkName(const Text& text) {
  const board::FieldVerdict v = board::validateFileName(text);
  return v.accepted ? kit::FieldCheck::accept() : kit::FieldCheck::refuse(v.errorCode, v.message);
}

void addFields(kit::EntryScreen& form) {
  for (const FieldSpec& s : kFields) {
    form.addField({.row = panelPlace(s.field).row,
                   .col = panelPlace(s.field).valueCol,
                   .width = fieldWidth(s.field),
                   .picture = s.picture,
                   .kind = s.kind,
                   .min = s.min,
                   .max = s.max,
                   .required = s.field == F::date,
                   .helpIndex = s.helpIndex,
                   .endsScreen = s.field == F::extDesc});
  }
  form.field(number(F::name)).validate = checkName;
}

void load(kit::EntryScreen& form, const board::FileEditValues& values) {
  for (int i = 1; i <= board::kFileValueFieldCount; ++i) form.setText(i, values[static_cast<F>(i)]);
}

board::FileEditValues valuesIn(const kit::EntryScreen& form) {
  board::FileEditValues values;
  for (int i = 1; i <= board::kFileValueFieldCount; ++i) values[static_cast<F>(i)] = form.text(i);
  return values;
}

void tell(kit::EntryScreen& form, const kit::FieldCheck& refusal) {
  if (form.options().beep) platform::beep();
  frame::showError(refusal.message);
}

// After the extended description editor: the Mask field shows the board's
// flag as the list record now has it.
void followExtFlag(kit::EntryScreen& form, std::uint16_t descriptionFlag, data::OpenList& list, std::uint32_t entry) {
  data::FileRecord stored;
  // An entry that cannot be read again keeps the Mask field as it was:
  // the record's own read, when the editor saves, tells the failure.
  if (!list.shownEntry(entry, stored)) return;
  const std::uint32_t shown = form.number(number(F::mask));
  const std::uint32_t wanted = (shown & ~std::uint32_t{descriptionFlag}) | (stored.mask & descriptionFlag);
  if (wanted == shown) return;
  form.setNumber(number(F::mask), wanted);
  form.draw();
}

bool leavesEditor(kit::EntryExit exit) {
  return exit == kit::EntryExit::done || exit == kit::EntryExit::previousRecord || exit == kit::EntryExit::nextRecord;
}

}  // namespace

void editFileEntry(frame::RunContext& run, std::uint32_t entry) {
  data::OpenList& list = run.session.list;
  // What the description editor last stored while this editor was open:
  // every save after it sets or clears the entry's flag by it.
  ExtEditStatus extStored = ExtEditStatus::nothing;
  // The entry the operator chose, as kav shows it; the save finds it on
  // disk by identity.
  data::FileRecord record;
  if (!list.shownEntry(entry, record)) platform::runtimeError(list.file().lastFailure());

  kit::Window& panel = frame::fileInfoWindow();
  kit::EntryScreen form(panel.inner());
  form.options().normalAttr = frame::color::fieldShown;
  form.options().editingAttr = frame::color::fieldEditing;
  form.options().beep = true;
  form.options().showErrors = true;
  form.options().showError = [](int, const Text& message) { frame::showError(message); };
  form.keys().bind(platform::altKey('B'), kToggleBeepCommand);
  addFields(form);
  load(form, board::fileEditValuesOf(record));
  board::FileEditValues start = valuesIn(form);
  panel.bringToTop();

  int field = run.lastFileEditField;
  for (;;) {
    const kit::EntryResult r = form.run(field);
    field = r.stopField;
    if (r.exit == kit::EntryExit::escape) break;
    if (r.exit == kit::EntryExit::command && r.command == kToggleBeepCommand) {
      form.options().beep = !form.options().beep;
      // An extra command ends the screen without checking the field it
      // was in; nothing unchecked is saved.
      if (const kit::FieldCheck c = form.check(field); !c.ok) {
        tell(form, c);
        continue;
      }
    }
    const board::FileEditValues edited = valuesIn(form);
    const board::FileEditSave saved = saveFileEdits(run.board, list, entry, record, start, edited, extStored);
    if (!saved.ending) platform::runtimeError(saved.ending.failure());
    if (saved.done) start = edited;
    if (!saved.problem.empty()) frame::showError(saved.problem);
    if (!saved.done) {
      field = number(F::name);
      continue;
    }
    if (leavesEditor(r.exit)) break;
    if (r.exit == kit::EntryExit::enteredField) {
      run.lastFileEditField = field;
      if (const ExtEditStatus stored = extdesc::editExtDesc(run.board, list, entry); stored != ExtEditStatus::nothing)
        extStored = stored;
      followExtFlag(form, run.board.kind().descriptionFlag, list, entry);
    }
  }
  run.lastFileEditField = field;
  // The panel shows what the list holds, not what was left unsaved.
  showFileInfo(run.board, list, entry);
}

}  // namespace kav::files
