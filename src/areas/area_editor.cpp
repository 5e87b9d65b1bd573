#include "areas/area_editor.h"

#include <algorithm>
#include <array>

#include "board/area_fields.h"
#include "board/area_list_change.h"
#include "board/area_record_edit.h"
#include "data/area_list.h"
#include "data/area_record.h"
#include "data/board_kind.h"
#include "frame/area_state.h"
#include "frame/colors.h"
#include "frame/messages.h"
#include "frame/panel.h"
#include "frame/screen_frame.h"
#include "kit/entry_screen.h"
#include "platform/screen_console.h"

namespace kav::areas {

namespace {

// The fields in their order; an area whose access is a text (WWIV 5.6 on)
// has the access text and its conferences in place of the DSL, age and DAR,
// so it has a field fewer.
enum Field { nameField = 1, fileNameField, pathField };

constexpr int kMostFields = 9;

constexpr int kToggleBeepCommand = 1;

constexpr int kWidestPathValue = 61;  // the panel's path value; the field takes 60

class AreaEditor {
 public:
  AreaEditor(data::Board& board, unsigned index, const data::AreaRecord& record)
      : board_(board),
        index_(index),
        record_(record),
        start_(board::fieldValuesOf(record)),
        form_({.left = 4, .top = kit::screenRows() - 12, .right = 75, .bottom = kit::screenRows() - 4}) {
    form_.options().normalAttr = frame::color::fieldShown;
    form_.options().editingAttr = frame::color::fieldEditing;
    form_.options().firstKeyReplaces = true;
    form_.options().wrap = true;
    form_.options().beep = true;
    form_.options().showErrors = false;

    using kit::FieldKind;
    auto text = [&](int row, int col, int width, Text picture) {
      return form_.addField({.row = row, .col = col, .width = width, .picture = std::move(picture), .required = true});
    };
    auto number = [&](int row, int col, int width, std::uint32_t min, std::uint32_t max) {
      return form_.addField({.row = row,
                             .col = col,
                             .width = width,
                             .picture = Text(width, '9'),
                             .kind = FieldKind::number,
                             .min = min,
                             .max = max,
                             .required = true});
    };
    // The DOS-era board's names are upper case; WWIV 5.x opens the list by
    // the file name as stored and reaches the path as stored, on a file
    // system that tells the cases apart: there both keep what is typed.
    const char nameCase = board.release() == data::BoardRelease::current ? 'X' : '!';
    text(2, 11, board::kNameFieldWidth, "");
    text(2, 63, board::kFileNameFieldWidth, Text(board::kFileNameFieldWidth, nameCase));
    text(4, 11, board::kPathFieldWidth, Text(board::kPathFieldWidth, nameCase));
    if (start_.accessIsText) {
      // An empty access text lets every user in, as on the board.
      acsField_ = form_.addField({.row = 6, .col = 11, .width = board::kAcsFieldWidth});
      conferencesField_ = form_.addField({.row = 6,
                                          .col = 63,
                                          .width = board::kConferencesFieldWidth,
                                          .picture = Text(board::kConferencesFieldWidth, '!')});
    } else {
      dslField_ = number(6, 11, 3, 0, 255);
      ageField_ = number(6, 40, 3, 0, 99);
      darField_ = form_.addField(
          {.row = 6, .col = 66, .width = 1, .picture = "!", .kind = FieldKind::character, .min = ' ', .max = 'P'});
    }
    maxFilesField_ = number(8, 11, 4, 1, data::kMostMaxFiles);
    maskField_ = number(8, 40, 5, 0, 65535);
    typeField_ = number(8, 66, 5, 0, 65535);

    form_.field(fileNameField).validate = [](const Text& typed) {
      board::NameVerdict verdict = board::checkDirFileName(typed);
      return verdict.accepted ? kit::FieldCheck::accept() : kit::FieldCheck::refuse(verdict.errorCode, verdict.message);
    };
    // Letters only, or the text it started with: a stored DAR that has no
    // single letter stays as it is until a letter is typed.
    if (darField_ != 0) {
      form_.field(darField_).validate = [this](const Text& typed) {
        return board::darFieldAccepts(typed, start_.dar) ? kit::FieldCheck::accept() : kit::FieldCheck::refuse();
      };
    }
    form_.keys().bind(platform::altKey('B'), kToggleBeepCommand);
    show(start_);
    noteShownTexts();
  }

  // Editing passes until a key leaves; the field the last pass ended in.
  int run(int startField) {
    // The field of the last area edited, where this one has it.
    int field = std::clamp(startField, 1, form_.fieldCount());
    for (;;) {
      const kit::EntryResult pass = form_.run(field);
      switch (pass.exit) {
        case kit::EntryExit::escape:
          return pass.stopField;
        case kit::EntryExit::done:
        case kit::EntryExit::previousRecord:
        case kit::EntryExit::nextRecord:
          if (save()) return pass.stopField;
          field = fieldToMend(pass.stopField);
          break;
        case kit::EntryExit::command:
          if (!form_.check(pass.stopField).ok) {
            refused();  // nothing the field refuses is saved
            field = pass.stopField;
            break;
          }
          field = save() ? startField : fieldToMend(startField);
          form_.options().beep = !form_.options().beep;
          break;
        case kit::EntryExit::enteredField:
          field = pass.enteredField;
          break;
      }
    }
  }

 private:
  void show(const board::AreaFieldValues& v) {
    form_.setText(nameField, v.name);
    form_.setText(fileNameField, v.fileName);
    form_.setText(pathField, v.path);
    if (v.accessIsText) {
      form_.setText(acsField_, v.acs);
      form_.setText(conferencesField_, v.conferences);
    } else {
      form_.setNumber(dslField_, v.dsl);
      form_.setNumber(ageField_, v.age);
      form_.setText(darField_, v.dar);
    }
    form_.setNumber(maxFilesField_, v.maxFiles);
    form_.setNumber(maskField_, v.mask);
    form_.setNumber(typeField_, v.type);
  }

  // What the fields hold now, to compare with later.
  void noteShownTexts() {
    for (int f = nameField; f <= form_.fieldCount(); ++f) shown_[f] = form_.text(f);
  }
  // False for a field this area's form does not have (0).
  bool changed(int f) const { return f != 0 && form_.text(f) != shown_[f]; }

  // A field left as it was shown gives back its starting value, also where
  // the field cannot show that value whole (a stored max of 10000 shows in
  // four digits).
  board::AreaFieldValues edited() const {
    board::AreaFieldValues v = start_;
    if (changed(nameField)) v.name = form_.text(nameField);
    if (changed(fileNameField)) v.fileName = form_.text(fileNameField);
    if (changed(pathField)) v.path = form_.text(pathField);
    if (changed(dslField_)) v.dsl = form_.number(dslField_);
    if (changed(ageField_)) v.age = form_.number(ageField_);
    if (changed(darField_)) v.dar = form_.text(darField_);
    if (changed(acsField_)) v.acs = form_.text(acsField_);
    if (changed(conferencesField_)) v.conferences = form_.text(conferencesField_);
    if (changed(maxFilesField_)) v.maxFiles = form_.number(maxFilesField_);
    if (changed(maskField_)) v.mask = form_.number(maskField_);
    if (changed(typeField_)) v.type = form_.number(typeField_);
    return v;
  }

  // True when the record is saved; a refusal or a failure is told.
  bool save() {
    const board::AreaFieldValues values = edited();
    const board::AreaChange change = saveAreaEdits(board_, index_, record_, start_, values);
    if (change.done) {
      start_ = board::fieldValuesOf(record_);
      noteShownTexts();
      fileNameChangeFailed_ = false;
      return true;
    }
    fileNameChangeFailed_ = values.fileName != start_.fileName;
    frame::showError(change.problem);
    return false;
  }

  // Where editing goes on after a save that did not go through: at the file
  // name when a new one was in the way, else where it was.
  int fieldToMend(int otherwise) const { return fileNameChangeFailed_ ? fileNameField : otherwise; }

  void refused() {
    if (form_.options().beep) platform::beep();
  }

  data::Board& board_;
  unsigned index_;
  data::AreaRecord record_;
  board::AreaFieldValues start_;
  kit::EntryScreen form_;
  // The numbers of the fields after the path; 0 for those this area's form
  // does not have.
  int dslField_ = 0, ageField_ = 0, darField_ = 0, acsField_ = 0, conferencesField_ = 0;
  int maxFilesField_ = 0, maskField_ = 0, typeField_ = 0;
  std::array<Text, kMostFields + 1> shown_;
  bool fileNameChangeFailed_ = false;
};

}  // namespace

void editArea(frame::RunContext& run, data::AreaNumber area) {
  if (area.number() == 0) return;  // no area highlighted
  const unsigned index = area.index();
  data::AreaRecord record{};
  if (const IoStatus read = run.board.shownArea(index, record); !read) {
    frame::showError("Cannot read area #" + std::to_string(index) + ": " +
                     Text(platform::failureReason(read.failure())) + ".");
    return;
  }
  kit::Window& panel = frame::areaInfoWindow();
  panel.bringToTop();
  // The path field is a column narrower than the panel's path value.
  frame::writePanelValue(panel, 4, 11 + board::kPathFieldWidth,
                         kWidestPathValue - static_cast<int>(board::kPathFieldWidth), "");

  AreaEditor editor(run.board, index, record);
  frame::BrowseState& state = run.browse;
  state.lastEditField = editor.run(state.lastEditField);
}

}  // namespace kav::areas
