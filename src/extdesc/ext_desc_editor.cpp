#include "extdesc/ext_desc_editor.h"

#include <optional>
#include <string>

#include "data/board_kind.h"
#include "data/ext_desc.h"
#include "extdesc/description_view.h"
#include "frame/colors.h"
#include "frame/messages.h"
#include "kit/memo_editor.h"
#include "kit/window.h"
#include "platform/io_errors.h"

namespace kav::extdesc {

namespace {

// The editor's own buffer, apart from the shared descText.
constexpr std::size_t kEditorBufferSize = 10240;
// The memo editor's limits: its buffer holds the text, the line breaks
// and the end mark.
constexpr int kMemoBufferSize = 480;
constexpr std::size_t kLongestEditable = kMemoBufferSize - 1;
constexpr int kMaxLineLength = 47;
constexpr int kMaxLines = 10;
constexpr int kTabWidth = 5;

constexpr kit::Attr kWindowAttr = frame::color::textWindow;
constexpr kit::Attr kTextAttr = frame::color::text;
constexpr kit::Attr kControlAttr = frame::color::controlChar;

// Columns 16 to 65 and rows R/2 - 5 to R/2 + 6; the text area is its
// inside, 48 columns by 10 rows.
kit::Rect windowRect() {
  const int half = kit::screenRows() / 2;
  return {16, half - 5, 65, half + 6};
}

kit::MemoOptions memoOptions(const kit::Rect& textArea, std::string_view lineBreak) {
  return {.area = textArea,
          .textAttr = kTextAttr,
          .controlAttr = kControlAttr,
          .insertMode = true,
          .autoIndent = true,
          .wordWrap = true,
          .rightMargin = textArea.width(),
          .tabWidth = kTabWidth,
          .maxLineLength = kMaxLineLength,
          .maxLines = kMaxLines,
          .bufferSize = kMemoBufferSize,
          .lineBreak = lineBreak};
}

// Why a stored description cannot go through the editor: storing what the
// editor holds would cut it.  Nothing when it can.
std::optional<Text> readOnlyReason(std::size_t storedLength, std::string_view text) {
  if (storedLength > kLongestEditable) {
    return "[ " + std::to_string(storedLength) + " bytes: too long to edit, read only ]";
  }
  if (text.find(kit::kMemoEndMark) != std::string_view::npos)
    return Text("[ Holds a ^Z: cannot be edited, read only ]");
  return std::nullopt;
}

// The text the editor left: the bytes before its end mark.
std::string_view editedText(const std::string& buffer) {
  const std::size_t mark = buffer.find(kit::kMemoEndMark);
  return std::string_view(buffer).substr(0, mark == std::string::npos ? 0 : mark);
}

// A change that did not reach the .EXT file, told to the operator (the file
// is as it was).  A failure that is not the change's own -- the list record
// or the .EXT file could not be read, the flag not written, the change made
// but not durable -- ends the run, after what was told.
void tellUnstored(data::ExtDescResult result, const IoFailure& failure) {
  using R = data::ExtDescResult;
  if (result == R::failed) {
    frame::showError("Extended description not stored: " + Text(platform::failureReason(failure)) + ".");
    return;
  }
  if (result == R::refused) frame::showError("Extended description not stored: the entry has no file name.");
  if (failure.code != dos::ok) platform::runtimeError(failure);
}

// The description's flag in the list record; a record that cannot be
// written ends the run.
void setFlagOrEnd(data::Board& board, data::OpenList& list, std::uint32_t record) {
  IoFailure failure;
  if (!data::setExtFlag(board, list, record, true, &failure) && failure.code != dos::ok)
    platform::runtimeError(failure);
}

class DescriptionWindow {
 public:
  DescriptionWindow()
      : window_(windowRect(), {.header = "Extended Description",
                               .inside = kWindowAttr,
                               .frame = kWindowAttr,
                               .headerAttr = kWindowAttr}) {
    window_.display();
  }
  ~DescriptionWindow() {
    window_.clear();
    window_.erase();
  }
  DescriptionWindow(const DescriptionWindow&) = delete;
  DescriptionWindow& operator=(const DescriptionWindow&) = delete;

  const kit::Rect& textArea() const { return window_.inner(); }
  void writeBottomLine(const Text& text) { window_.writeCentered(window_.insideHeight() + 1, text, kWindowAttr); }

 private:
  kit::Window window_;
};

// Runs the memo editor on `text`; the edited text when it changed, its
// lines separated as the board separates them.
std::optional<std::string> runEditor(data::Board& board, const DescriptionWindow& window, std::string_view text) {
  std::string buffer(kEditorBufferSize, ' ');
  buffer.replace(0, text.size(), text);
  buffer[text.size()] = kit::kMemoEndMark;
  if (!kit::editMemo(buffer, memoOptions(window.textArea(), board.kind().descriptionLineBreak())).changed)
    return std::nullopt;
  return std::string(editedText(buffer));
}

data::ExtEditStatus editExisting(data::Board& board, data::OpenList& list, std::uint32_t record,
                                 const data::FoundDesc& found) {
  DescriptionWindow window;
  // The description is there: the flag says so, whatever follows.
  setFlagOrEnd(board, list, record);
  if (auto reason = readOnlyReason(found.length, found.text())) {
    window.writeBottomLine(*reason);
    viewText(window.textArea(), found.text(), kTextAttr, kControlAttr);
    return data::ExtEditStatus::nothing;
  }
  const std::optional<std::string> edited = runEditor(board, window, found.text());
  if (!edited) return data::ExtEditStatus::nothing;
  if (edited->empty()) {
    IoFailure failure;
    const data::ExtDescResult r = data::removeExtDesc(board, list, record, &failure);
    if (r == data::ExtDescResult::unreadable) platform::runtimeError(failure);
    tellUnstored(r, failure);
    return r == data::ExtDescResult::done ? data::ExtEditStatus::removed : data::ExtEditStatus::nothing;
  }
  IoFailure failure;
  const data::ExtDescResult r = data::replaceExtDesc(board, list, record, found, *edited, &failure);
  tellUnstored(r, failure);
  return r == data::ExtDescResult::done ? data::ExtEditStatus::written : data::ExtEditStatus::nothing;
}

data::ExtEditStatus writeNew(data::Board& board, data::OpenList& list, std::uint32_t record) {
  DescriptionWindow window;
  const std::optional<std::string> edited = runEditor(board, window, {});
  if (!edited || edited->empty()) return data::ExtEditStatus::nothing;
  IoFailure failure;
  const data::ExtDescResult r = data::appendExtDesc(board, list, record, *edited, &failure);
  if (r == data::ExtDescResult::done) setFlagOrEnd(board, list, record);
  tellUnstored(r, failure);
  return r == data::ExtDescResult::done ? data::ExtEditStatus::written : data::ExtEditStatus::nothing;
}

}  // namespace

data::ExtEditStatus editExtDesc(data::Board& board, data::OpenList& list, std::uint32_t entry) {
  kit::memoKeys().unbind(platform::key::pgDn);
  data::ExtEditStatus status = data::ExtEditStatus::nothing;
  const data::FoundDesc found = data::findExtDesc(board, list, entry);
  // A description file (or record) that cannot be read ends the run.
  if (!found.read) platform::runtimeError(found.read.failure());
  if (found) {
    status = editExisting(board, list, entry, found);
  } else if (frame::askYesNo("Verify", "Create an extended description (Y/N)?")) {
    status = writeNew(board, list, entry);
  }
  kit::setCursorShape(platform::CursorShape::hidden);
  return status;
}

}  // namespace kav::extdesc
