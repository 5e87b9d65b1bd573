#define NCURSES_WIDECHAR 1
#include "platform/terminal_screen.h"

#include <curses.h>
#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <term.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <clocale>
#include <csignal>
#include <cstring>
#include <map>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/io_errors.h"
#include "platform/terminal_colors.h"
#include "platform/terminal_keys.h"
#include "platform/text.h"

// curses defines these as macros; the names are needed below.
#undef columns
#undef lines
#undef bell

namespace kav::platform {

namespace {

constexpr int kMinColumns = 80;
constexpr int kMinRows = 24;
constexpr int kEscWaitMs = 40;       // a lone Esc is Esc after this long
constexpr int kBellSpacingMs = 250;  // bells closer than this ring once

std::int64_t nowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// Line-drawing characters of the terminal for CP437 B3h..DAh, for a locale
// without UTF-8 (letters of the VT100 alternate character set).
constexpr char kBoxAcs[] = "xuuukkuxkjjjkmvwtqnttmlvwtqnvvwwmmllnnjl";
static_assert(sizeof kBoxAcs - 1 == 0xDA - 0xB3 + 1);

chtype asciiGlyph(std::uint8_t ch) {
  if (ch >= 0x20 && ch < 0x7F) return ch;
  if (ch >= 0xB3 && ch <= 0xDA) return NCURSES_ACS(kBoxAcs[ch - 0xB3]);
  switch (ch) {
    case 0xB0:
    case 0xB1:
    case 0xB2:
      return ACS_CKBOARD;
    case 0xDB:
    case 0xDC:
    case 0xDD:
    case 0xDE:
    case 0xDF:
    case 0xFE:
      return ACS_BLOCK;
    case 0x04:
      return ACS_DIAMOND;
    case 0xF8:
      return ACS_DEGREE;
    case 0xF1:
      return ACS_PLMINUS;
    case 0xF9:
    case 0xFA:
    case 0x07:
      return ACS_BULLET;
    case 0x00:
    case 0xFF:
      return ' ';
    default:
      break;
  }
  std::uint8_t up = upCase(ch);  // accented letters: their base capital
  return up >= 'A' && up <= 'Z' ? up : '?';
}

// Whether tigetstr gave a string: it answers null for one the terminal
// lacks and (char*)-1 for a name that is no string capability.
bool isCapabilityString(const char* s) {
  // NOLINTNEXTLINE(performance-no-int-to-ptr): terminfo's own marker, compared, never read
  return s != nullptr && s != reinterpret_cast<const char*>(-1);
}

// Terminal control strings without their padding marks ("$<5>").
std::string capability(const char* name) {
  char* s = tigetstr(const_cast<char*>(name));
  if (!isCapabilityString(s)) return {};
  std::string out;
  for (const char* p = s; *p; ++p) {
    if (p[0] == '$' && p[1] == '<') {
      while (*p && *p != '>') ++p;
      if (!*p) break;
      continue;
    }
    out += *p;
  }
  return out;
}

}  // namespace

struct TerminalScreen::State {
  TerminalOptions options;
  SCREEN* screen = nullptr;
  FILE* out = nullptr;
  FILE* in = nullptr;
  int outFd = -1;
  int inFd = -1;
  int rows = 0;
  int colors = 0;
  bool unicode = true;
  bool active = false;           // curses owns the terminal
  bool restoredForExit = false;  // the exit hook gave the terminal back
  std::vector<Cell> shown;
  bool fullRedraw = true;
  CursorShape shownShape = CursorShape::normal;
  bool shapeKnown = false;
  std::map<int, short> pairs;
  short nextPair = 1;
  TerminalKeyDecoder decoder;
  std::optional<KeyCode> ready;  // a key keyReady() has seen
  MouseEvent readyMouse;         // its event, when it is key::mouse
  MouseEvent mouse;              // the event of the last key::mouse taken
  DoubleClickDetector clicks;
  std::string mouseOn, mouseOff;  // empty: the terminal reports no mouse
  bool tooSmall = false;          // the terminal is smaller than the screen
  bool noticeShown = false;
  std::int64_t lastByteMs = 0;
  std::int64_t lastBellMs = -kBellSpacingMs;
  const VideoBuffer* lastScreen = nullptr;
  termios savedModes{};
  bool haveSavedModes = false;
  std::string leave;  // what gives the terminal back: mouse off, attributes, cursor, main screen
  int wake[2] = {-1, -1};
  struct sigaction previousWinch {};
  struct sigaction previousInt {};
  bool ownInt = false;

  short pairFor(int fg, int bg);
  void drawCell(int row, int col, Cell cell);
  void present(const VideoBuffer& screen);
  void readInput(int timeoutMs);
  void checkResize();
  void resized();
  void showTooSmallNotice();
  void hangUp();
  void writeRaw(const std::string& bytes);
  bool nextKey(KeyCode& k, MouseEvent& m);
};

namespace {

TerminalScreen::State* activeTerminal = nullptr;
int wakeFd = -1;

extern "C" void onWinch(int) {
  if (wakeFd >= 0) {
    char b = 'w';
    ssize_t ignored = write(wakeFd, &b, 1);
    (void)ignored;
  }
}

// Only calls that are safe in a signal handler: the exit hooks may run from
// one (SIGTERM, SIGHUP, SIGINT).
void giveTerminalBack() {
  TerminalScreen::State* s = activeTerminal;
  if (s == nullptr || !s->active) return;
  s->active = false;
  s->restoredForExit = true;
  if (!s->leave.empty()) {
    ssize_t ignored = write(s->outFd, s->leave.data(), s->leave.size());
    (void)ignored;
  }
  if (s->haveSavedModes) tcsetattr(s->inFd, TCSANOW, &s->savedModes);
}

extern "C" void onInterrupt(int sig) {
  runExitHooks();
  std::signal(sig, SIG_DFL);
  std::raise(sig);
}

void installExitHookOnce() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  addExitHook([] { giveTerminalBack(); });
}

// True when the locale writes UTF-8; a plain C locale is taken as UTF-8,
// as every terminal of today is.
bool chooseUnicode() {
  std::setlocale(LC_CTYPE, "");
  const char* set = nl_langinfo(CODESET);
  if (set && (std::strcmp(set, "UTF-8") == 0 || std::strcmp(set, "utf8") == 0)) return true;
  const char* name = std::setlocale(LC_CTYPE, nullptr);
  bool plain = name == nullptr || std::strcmp(name, "C") == 0 || std::strcmp(name, "POSIX") == 0;
  if (plain && std::setlocale(LC_CTYPE, "C.UTF-8") != nullptr) return true;
  return false;
}

// The control strings that switch the terminal's mouse reports on and off:
// the xterm's press-and-release reports in its SGR form, which older
// terminals that do not know it send in the X10 form (both are read).
// Only for a terminal whose description says it reports a mouse.
std::pair<std::string, std::string> mouseReporting() {
  if (capability("kmous").empty()) return {};
  char* xm = tigetstr(const_cast<char*>("XM"));
  if (isCapabilityString(xm)) {
    const char* on = tiparm(xm, 1);
    std::string onText = on ? on : "";
    const char* off = tiparm(xm, 0);
    std::string offText = off ? off : "";
    if (!onText.empty() && !offText.empty()) return {onText, offText};
  }
  return {"\x1b[?1000h\x1b[?1006h", "\x1b[?1006l\x1b[?1000l"};
}

}  // namespace

short TerminalScreen::State::pairFor(int fg, int bg) {
  int key = fg * 256 + bg;
  auto it = pairs.find(key);
  if (it != pairs.end()) return it->second;
  if (nextPair >= COLOR_PAIRS || nextPair >= 0x7FFF) return 0;
  short pair = nextPair++;
  init_pair(pair, static_cast<short>(fg), static_cast<short>(bg));
  pairs[key] = pair;
  return pair;
}

void TerminalScreen::State::drawCell(int row, int col, Cell cell) {
  TerminalColor tc = terminalColorFor(cell.attr, colors);
  attr_t attrs = (tc.bold ? A_BOLD : 0) | (tc.reverse ? A_REVERSE : 0);
  short pair = colors >= 8 ? pairFor(tc.fg, tc.bg) : short{0};
  if (unicode) {
    wchar_t text[2] = {static_cast<wchar_t>(cp437ToUnicode(cell.ch)), 0};
    cchar_t cc;
    setcchar(&cc, text, attrs, pair, nullptr);
    mvwadd_wch(stdscr, row - 1, col - 1, &cc);
  } else {
    mvwaddch(stdscr, row - 1, col - 1, asciiGlyph(cell.ch) | attrs | static_cast<chtype>(COLOR_PAIR(pair)));
  }
}

void TerminalScreen::State::present(const VideoBuffer& screen) {
  lastScreen = &screen;
  if (!active) return;
  checkResize();
  if (tooSmall) {
    showTooSmallNotice();
    return;
  }
  int visibleRows = std::min(screen.rows(), LINES);
  int visibleCols = std::min(screen.columns(), COLS);
  if (shown.size() != screen.cells().size()) {
    shown.assign(screen.cells().size(), Cell{});
    fullRedraw = true;
  }
  for (int r = 1; r <= visibleRows; ++r) {
    for (int c = 1; c <= visibleCols; ++c) {
      const Cell& cell = screen.at(r, c);
      Cell& was = shown[static_cast<std::size_t>((r - 1) * screen.columns() + c - 1)];
      if (!fullRedraw && was == cell) continue;
      was = cell;
      drawCell(r, c, cell);
    }
  }
  fullRedraw = false;
  if (!shapeKnown || shownShape != screen.cursorShape) {
    curs_set(screen.cursorShape == CursorShape::hidden ? 0 : screen.cursorShape == CursorShape::block ? 2 : 1);
    shownShape = screen.cursorShape;
    shapeKnown = true;
  }
  bool visible = screen.cursorShape != CursorShape::hidden && screen.cursorRow >= 1 &&
                 screen.cursorRow <= visibleRows && screen.cursorCol >= 1 && screen.cursorCol <= visibleCols;
  leaveok(stdscr, visible ? FALSE : TRUE);
  if (visible) wmove(stdscr, screen.cursorRow - 1, screen.cursorCol - 1);
  wnoutrefresh(stdscr);
  doupdate();
}

// A resize signalled since the last look is taken in before anything is
// drawn, so nothing is drawn for a size the terminal no longer has.
void TerminalScreen::State::checkResize() {
  char drain[64];
  bool signalled = false;
  while (wake[0] >= 0 && read(wake[0], drain, sizeof drain) > 0) signalled = true;
  if (signalled) resized();
}

void TerminalScreen::State::resized() {
  winsize ws{};
  if (ioctl(outFd, TIOCGWINSZ, &ws) != 0 || ws.ws_row == 0 || ws.ws_col == 0) return;
  resizeterm(ws.ws_row, ws.ws_col);
  werase(stdscr);
  clearok(curscr, TRUE);
  fullRedraw = true;
  tooSmall = ws.ws_row < rows || ws.ws_col < kMinColumns;
  noticeShown = false;
  if (lastScreen) present(*lastScreen);
}

// While the terminal is smaller than the screen, it shows what to do
// instead of a cut screen; keys typed meanwhile are dropped (the operator
// cannot see what they would act on).  The screen comes back whole once
// the terminal is large enough again.
void TerminalScreen::State::showTooSmallNotice() {
  if (noticeShown) return;
  noticeShown = true;
  const std::string lines[] = {
      "The screen needs at least " + std::to_string(kMinColumns) + " x " + std::to_string(rows) + ";",
      "this terminal is " + std::to_string(COLS) + " x " + std::to_string(LINES) + ".",
      "Make it larger to go on.",
  };
  werase(stdscr);
  attrset(A_NORMAL);
  const int top = std::max(0, (LINES - 3) / 2);
  for (int i = 0; i < 3 && top + i < LINES; ++i) {
    const int width = static_cast<int>(lines[i].size());
    mvaddnstr(top + i, std::max(0, (COLS - width) / 2), lines[i].c_str(), COLS);
  }
  leaveok(stdscr, TRUE);
  curs_set(0);
  shapeKnown = false;
  wnoutrefresh(stdscr);
  doupdate();
}

void TerminalScreen::State::writeRaw(const std::string& bytes) {
  if (bytes.empty()) return;
  ssize_t ignored = write(outFd, bytes.data(), bytes.size());
  (void)ignored;
}

// The next key or mouse event for the program: mouse reports other than
// the left button's presses and the wheel are dropped, and so is
// everything while the terminal is too small.
bool TerminalScreen::State::nextKey(KeyCode& k, MouseEvent& m) {
  while (std::optional<TerminalInput> in = decoder.next()) {
    if (tooSmall) continue;
    if (in->key != key::mouse) {
      k = in->key;
      return true;
    }
    const MouseReport& r = in->mouse;
    if (r.motion || !r.pressed) continue;
    if (r.button == 64 || r.button == 65) {
      m = {r.button == 64 ? MouseAction::wheelUp : MouseAction::wheelDown, r.row, r.col};
    } else if (r.button == 0) {
      m = {clicks.press(r.row, r.col, nowMs()), r.row, r.col};
    } else {
      continue;
    }
    k = key::mouse;
    return true;
  }
  return false;
}

void TerminalScreen::State::hangUp() {
  // The terminal is gone: end as a hang-up does; if SIGHUP is ignored,
  // end all the same, since no key will ever come.
  std::raise(SIGHUP);
  exitProgram(1);
}

void TerminalScreen::State::readInput(int timeoutMs) {
  if (!active) return;
  pollfd fds[2] = {{inFd, POLLIN, 0}, {wake[0], POLLIN, 0}};
  int n = poll(fds, 2, timeoutMs);
  if (n < 0) return;  // EINTR: the caller looks again
  if (fds[1].revents & POLLIN) checkResize();
  if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
    char bytes[256];
    ssize_t got = read(inFd, bytes, sizeof bytes);
    if (got > 0) {
      decoder.feed(std::string_view(bytes, static_cast<std::size_t>(got)));
      lastByteMs = nowMs();
    } else if (got == 0 || (errno != EINTR && errno != EAGAIN)) {
      hangUp();
    }
  }
}

TerminalOpening openTerminal(const TerminalOptions& options) {
  TerminalOpening result;
  int rows = options.rows, cols = options.columns;
  if (rows <= 0 || cols <= 0) {
    winsize ws{};
    if (ioctl(options.outFd, TIOCGWINSZ, &ws) != 0) {
      result.error = "This program needs a terminal: its output is not one.";
      return result;
    }
    rows = ws.ws_row;
    cols = ws.ws_col;
  }
  if (rows < kMinRows || cols < kMinColumns) {
    result.error = "This program needs a terminal of at least " + std::to_string(kMinColumns) + " x " +
                   std::to_string(kMinRows) + "; this one is " + std::to_string(cols) + " x " + std::to_string(rows) +
                   ".";
    return result;
  }

  auto s = std::make_unique<TerminalScreen::State>();
  s->options = options;
  s->rows = rows;
  s->unicode = chooseUnicode();
  s->decoder = TerminalKeyDecoder(s->unicode);
  s->inFd = options.inFd;
  s->haveSavedModes = tcgetattr(options.inFd, &s->savedModes) == 0;
  s->outFd = dup(options.outFd);
  int inCopy = dup(options.inFd);
  s->out = s->outFd >= 0 ? fdopen(s->outFd, "w") : nullptr;
  s->in = inCopy >= 0 ? fdopen(inCopy, "r") : nullptr;
  if (!s->out || !s->in) {
    result.error = "The terminal cannot be opened.";
    return result;
  }
  // The roads out are laid before curses starts, so that curses keeps its
  // own handlers off SIGINT and SIGTERM (they would end the program without
  // the exit hooks).
  installExitHookOnce();  // also lays the SIGTERM and SIGHUP roads
  sigaction(SIGINT, nullptr, &s->previousInt);
  if (s->previousInt.sa_handler == SIG_DFL) {
    struct sigaction sa {};
    sa.sa_handler = onInterrupt;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGINT, &sa, nullptr);
    s->ownInt = true;
  }
  std::string term = options.term;
  if (term.empty() && std::getenv("TERM")) term = std::getenv("TERM");
  if (term.empty()) {
    result.error = "No terminal type is set (TERM): kav needs one that can place the cursor, such as xterm or linux.";
    return result;
  }
  s->screen = newterm(term.c_str(), s->out, s->in);
  if (!s->screen) {
    result.error = "The terminal type '" + term + "' (TERM) is not known here.";
    return result;
  }
  set_term(s->screen);
  // A terminal that cannot place the cursor ("dumb", a printing terminal)
  // would show the screen as a stream of lines.
  if (capability("cup").empty()) {
    endwin();
    delscreen(s->screen);
    s->screen = nullptr;
    result.error = "The terminal type '" + term +
                   "' (TERM) cannot place the cursor: kav needs one that can, such as xterm or linux.";
    return result;
  }
  if (options.rows > 0) resizeterm(rows, cols);
  raw();
  noecho();
  nonl();
  typeahead(-1);  // every update is drawn whole, keys waiting or not
  intrflush(stdscr, FALSE);
  scrollok(stdscr, FALSE);
  if (has_colors()) {
    start_color();
    s->colors = COLORS;
  }
  std::tie(s->mouseOn, s->mouseOff) = mouseReporting();
  s->leave = s->mouseOff + capability("sgr0") + capability("cnorm") + capability("rmcup");
  s->active = true;
  s->writeRaw(s->mouseOn);

  if (pipe(s->wake) == 0) {
    fcntl(s->wake[0], F_SETFL, O_NONBLOCK);
    fcntl(s->wake[1], F_SETFL, O_NONBLOCK);
    wakeFd = s->wake[1];
    struct sigaction sa {};
    sa.sa_handler = onWinch;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGWINCH, &sa, &s->previousWinch);
  }
  activeTerminal = s.get();
  result.device.reset(new TerminalScreen(std::move(s)));
  return result;
}

TerminalScreen::TerminalScreen(std::unique_ptr<State> state) : s_(std::move(state)) {}

TerminalScreen::~TerminalScreen() {
  if (s_->active) {
    s_->writeRaw(s_->mouseOff);
    endwin();
  }
  if (s_->screen && !s_->restoredForExit) delscreen(s_->screen);
  if (s_->out) std::fclose(s_->out);
  if (s_->in) std::fclose(s_->in);
  if (s_->wake[0] >= 0) {
    sigaction(SIGWINCH, &s_->previousWinch, nullptr);
    wakeFd = -1;
    close(s_->wake[0]);
    close(s_->wake[1]);
  }
  if (s_->ownInt) sigaction(SIGINT, &s_->previousInt, nullptr);
  if (activeTerminal == s_.get()) activeTerminal = nullptr;
}

int TerminalScreen::rows() const { return s_->rows; }

MouseEvent TerminalScreen::mouseEvent() const { return s_->mouse; }

bool TerminalScreen::mouseReady() { return keyReady() && *s_->ready == key::mouse; }

int TerminalScreen::colors() const { return s_->colors; }

void TerminalScreen::present(const VideoBuffer& screen) { s_->present(screen); }

bool TerminalScreen::keyReady() {
  State& s = *s_;
  s.readInput(0);
  if (s.decoder.hasIncomplete() && nowMs() - s.lastByteMs >= kEscWaitMs) s.decoder.flush();
  if (s.tooSmall) s.ready.reset();
  KeyCode k = 0;
  if (!s.ready && s.nextKey(k, s.readyMouse)) s.ready = k;  // kept for takeKey()
  return s.ready.has_value();
}

KeyCode TerminalScreen::takeKey() {
  State& s = *s_;
  if (s.ready && !s.tooSmall) {
    KeyCode k = *s.ready;
    s.ready.reset();
    if (k == key::mouse) s.mouse = s.readyMouse;
    return k;
  }
  s.ready.reset();
  for (;;) {
    KeyCode k = 0;
    if (s.nextKey(k, s.mouse)) return k;
    if (s.decoder.hasIncomplete()) {
      std::int64_t left = kEscWaitMs - (nowMs() - s.lastByteMs);
      if (left <= 0) {
        s.decoder.flush();
        continue;
      }
      s.readInput(static_cast<int>(left));
    } else {
      s.readInput(-1);
    }
  }
}

void TerminalScreen::waitForInput(int maxMs) {
  if (keyReady()) return;
  State& s = *s_;
  int wait = maxMs;
  if (s.decoder.hasIncomplete())
    wait = std::min<int>(wait, static_cast<int>(std::max<std::int64_t>(0, kEscWaitMs - (nowMs() - s.lastByteMs))));
  s.readInput(wait);
}

void TerminalScreen::bell(int, int) {
  std::int64_t now = nowMs();
  if (!s_->active || now - s_->lastBellMs < kBellSpacingMs) return;
  s_->lastBellMs = now;
  ::beep();
}

void TerminalScreen::suspend() {
  if (!s_->active) return;
  s_->writeRaw(s_->mouseOff);
  def_prog_mode();
  endwin();
  s_->active = false;
}

void TerminalScreen::resume() {
  if (s_->active || s_->restoredForExit) return;
  reset_prog_mode();
  s_->writeRaw(s_->mouseOn);
  s_->active = true;
  clearok(curscr, TRUE);
  s_->fullRedraw = true;
  if (s_->lastScreen) s_->present(*s_->lastScreen);
}

long TerminalScreen::bytesWritten() const {
  struct stat st {};
  if (fflush(s_->out) != 0 || fstat(s_->outFd, &st) != 0 || !S_ISREG(st.st_mode)) return -1;
  return static_cast<long>(st.st_size);
}

}  // namespace kav::platform
