#include "platform/console.h"

#include "platform/io_errors.h"

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <string>

namespace kav::platform {
namespace {

constexpr int kInput = 0;   // standard input
constexpr int kOutput = 1;  // standard output

constexpr std::uint8_t kCr = 0x0D;
constexpr std::uint8_t kLf = 0x0A;
constexpr std::uint8_t kBackspace = 0x08;
constexpr std::uint8_t kDel = 0x7F;
constexpr std::uint8_t kCtrlC = 0x03;
constexpr std::uint8_t kEsc = 0x1B;

// How long the rest of an escape sequence or of a UTF-8 character may take
// to arrive after its first byte.
constexpr int kSequenceWaitMs = 50;

// ---------------------------------------------------------------------------
// The terminal's raw mode, for the lifetime of an interactive Console.  The
// saved mode is put back by the Console's destructor, by an exit hook (so
// every end through the program's exit roads restores it first), and by a
// handler of every signal that would end or stop the process.

struct termios gSavedMode;
volatile std::sig_atomic_t gRawActive = 0;

constexpr std::array<int, 10> kFatalSignals = {SIGHUP,  SIGINT,  SIGQUIT, SIGTERM, SIGPIPE,
                                               SIGABRT, SIGSEGV, SIGBUS,  SIGFPE,  SIGILL};
std::array<struct sigaction, kFatalSignals.size()> gPreviousFatal;
std::array<bool, kFatalSignals.size()> gFatalInstalled{};
struct sigaction gPreviousStop;
bool gStopInstalled = false;

void restoreModeNow() {
  if (gRawActive) {
    tcsetattr(kInput, TCSADRAIN, &gSavedMode);
    gRawActive = 0;
  }
}

void applyRawMode() {
  struct termios raw = gSavedMode;
  raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO | ISIG | IEXTEN));
  raw.c_iflag &= static_cast<tcflag_t>(~(IXON | ICRNL | INLCR | IGNCR | BRKINT));
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  // Output processing stays on, so a line break still returns the carriage.
  if (tcsetattr(kInput, TCSADRAIN, &raw) == 0) gRawActive = 1;
}

// Puts the terminal back, then lets the signal do what it would have done
// (including a handler that was there before).
void onFatalSignal(int sig) {
  restoreModeNow();
  for (std::size_t i = 0; i < kFatalSignals.size(); ++i) {
    if (kFatalSignals[i] == sig) sigaction(sig, &gPreviousFatal[i], nullptr);
  }
  raise(sig);  // delivered when this handler returns
}

// Ctrl-Z from outside (kill -TSTP): stop with the terminal as the shell
// expects it, and take raw mode up again when continued.
void onStopSignal(int sig) {
  int savedErrno = errno;
  bool wasRaw = gRawActive != 0;
  restoreModeNow();
  struct sigaction current;
  sigaction(sig, &gPreviousStop, &current);
  sigset_t unblock;
  sigemptyset(&unblock);
  sigaddset(&unblock, sig);
  sigprocmask(SIG_UNBLOCK, &unblock, nullptr);
  raise(sig);  // stops here until continued
  sigaction(sig, &current, nullptr);
  if (wasRaw) applyRawMode();
  errno = savedErrno;
}

void installSignalHandlers() {
  struct sigaction action {};
  sigemptyset(&action.sa_mask);
  action.sa_handler = onFatalSignal;
  for (std::size_t i = 0; i < kFatalSignals.size(); ++i) {
    struct sigaction previous;
    sigaction(kFatalSignals[i], nullptr, &previous);
    if (previous.sa_handler == SIG_IGN) continue;  // e.g. nohup: leave it ignored
    gPreviousFatal[i] = previous;
    gFatalInstalled[i] = sigaction(kFatalSignals[i], &action, nullptr) == 0;
  }
  struct sigaction previousStop;
  sigaction(SIGTSTP, nullptr, &previousStop);
  if (previousStop.sa_handler != SIG_IGN) {
    gPreviousStop = previousStop;
    action.sa_handler = onStopSignal;
    gStopInstalled = sigaction(SIGTSTP, &action, nullptr) == 0;
  }
}

void removeSignalHandlers() {
  for (std::size_t i = 0; i < kFatalSignals.size(); ++i) {
    if (gFatalInstalled[i]) sigaction(kFatalSignals[i], &gPreviousFatal[i], nullptr);
    gFatalInstalled[i] = false;
  }
  if (gStopInstalled) sigaction(SIGTSTP, &gPreviousStop, nullptr);
  gStopInstalled = false;
}

bool enterRawMode() {
  if (tcgetattr(kInput, &gSavedMode) != 0) return false;
  addExitHook(restoreModeNow);
  installSignalHandlers();
  applyRawMode();
  return true;
}

void leaveRawMode() {
  restoreModeNow();
  removeSignalHandlers();
}

// ---------------------------------------------------------------------------

bool localeIsUtf8() {
  for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* value = std::getenv(name);
    if (value == nullptr || *value == '\0') continue;
    std::string lower(value);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower.find("utf-8") != std::string::npos || lower.find("utf8") != std::string::npos;
  }
  return false;
}

// Number of bytes of a UTF-8 character from its first byte; 0 when the byte
// cannot start one.
int utf8Length(std::uint8_t lead) {
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

}  // namespace

struct Console::Key {
  enum class Kind { character, enter, backspace, interrupt, unconvertible, ignored } kind = Kind::ignored;
  std::uint8_t ch = 0;
};

Console::Console() : interactive_(isatty(kInput) == 1), utf8_(localeIsUtf8()) {
  if (interactive_) interactive_ = enterRawMode();
}

Console::~Console() {
  if (interactive_) leaveRawMode();
}

void Console::write(std::string_view cp437) {
  std::string bytes = utf8_ ? cp437ToUtf8(cp437) : std::string(cp437);
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(kOutput, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;  // output gone: nothing sensible is left to do with it
    done += static_cast<std::size_t>(n);
  }
}

void Console::writeLine(std::string_view cp437) {
  write(cp437);
  write("\n");
}

int Console::nextByte(int waitMilliseconds) {
  if (bufferPos_ < bufferFill_) return buffer_[bufferPos_++];
  if (endOfInput_) return -1;
  if (waitMilliseconds >= 0) {
    struct pollfd fd {
      kInput, POLLIN, 0
    };
    int ready;
    do {
      ready = poll(&fd, 1, waitMilliseconds);
    } while (ready < 0 && errno == EINTR);
    if (ready == 0) return -1;
  }
  for (;;) {
    ssize_t n = ::read(kInput, buffer_, sizeof buffer_);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {  // the end, or a terminal that hung up
      endOfInput_ = true;
      return -1;
    }
    bufferFill_ = static_cast<std::size_t>(n);
    bufferPos_ = 1;
    return buffer_[0];
  }
}

ConsoleInput Console::nextKey(Key& key) { return interactive_ ? nextTerminalKey(key) : nextPipeKey(key); }

ConsoleInput Console::nextTerminalKey(Key& key) {
  int b = nextByte(-1);
  if (b < 0) return ConsoleInput::endOfInput;
  auto byte = static_cast<std::uint8_t>(b);
  key = Key{};
  if (byte == kCr || byte == kLf) {
    key.kind = Key::Kind::enter;
  } else if (byte == kBackspace || byte == kDel) {
    key.kind = Key::Kind::backspace;
  } else if (byte == kCtrlC) {
    key.kind = Key::Kind::interrupt;
  } else if (byte == kEsc) {
    // A cursor or function key: ESC [ parameters final, or ESC O letter;
    // ESC and one other byte is an Alt key.  All are ignored.
    int next = nextByte(kSequenceWaitMs);
    if (next == '[') {
      int c;
      do c = nextByte(kSequenceWaitMs);
      while (c >= 0 && !(c >= 0x40 && c <= 0x7E));
    } else if (next == 'O') {
      nextByte(kSequenceWaitMs);
    }
  } else if (byte < 0x20) {
    // another control key: ignored
  } else if (byte >= 0x80 && utf8_) {
    decodeUtf8(byte, key);
    // A character the code page has not: typing it does nothing.
    if (key.kind == Key::Kind::unconvertible) key.kind = Key::Kind::ignored;
  } else {
    key.kind = Key::Kind::character;
    key.ch = byte;
  }
  return ConsoleInput::ok;
}

void Console::decodeUtf8(std::uint8_t lead, Key& key) {
  const int length = utf8Length(lead);
  std::string sequence(1, static_cast<char>(lead));
  for (int i = 1; i < length; ++i) {
    int c = nextByte(kSequenceWaitMs);
    if (c < 0) break;
    if ((c & 0xC0) != 0x80) {  // not part of this character: the next key
      --bufferPos_;
      break;
    }
    sequence += static_cast<char>(c);
  }
  bool exact = false;
  Text cp437 = utf8ToCp437(sequence, &exact);
  key = Key{};
  if (length > 0 && exact && cp437.size() == 1) {
    key.kind = Key::Kind::character;
    key.ch = static_cast<std::uint8_t>(cp437[0]);
  } else {
    key.kind = Key::Kind::unconvertible;
    unconvertible_ = sequence;
  }
}

ConsoleInput Console::nextPipeKey(Key& key) {
  for (;;) {
    int b = nextByte(-1);
    if (b < 0) return ConsoleInput::endOfInput;
    auto byte = static_cast<std::uint8_t>(b);
    Pending pending = pending_;
    pending_ = Pending::nothing;
    if (pending != Pending::nothing && byte == kLf) continue;  // the rest of CR LF, or a key's line end
    if (pending == Pending::afterKey && byte == kCr) {
      pending_ = Pending::afterCr;
      continue;
    }
    key = Key{};
    if (byte == kCr) {
      key.kind = Key::Kind::enter;
      pending_ = Pending::afterCr;
    } else if (byte == kLf) {
      key.kind = Key::Kind::enter;
    } else if (byte == kBackspace || byte == kDel) {
      key.kind = Key::Kind::backspace;
    } else if (byte >= 0x80 && utf8_) {
      decodeUtf8(byte, key);
    } else if (byte >= 0x20) {
      key.kind = Key::Kind::character;
      key.ch = byte;
    }
    return ConsoleInput::ok;
  }
}

ConsoleInput Console::readLine(Text& line, std::size_t maxLength) {
  line.clear();
  bool anyKey = false;
  for (;;) {
    Key key;
    ConsoleInput status = nextKey(key);
    if (status == ConsoleInput::endOfInput && !anyKey) {
      writeLine();  // leaves the prompt's line
      return status;
    }
    if (status == ConsoleInput::endOfInput || key.kind == Key::Kind::enter) break;
    anyKey = true;
    switch (key.kind) {
      case Key::Kind::character:
        if (line.size() < maxLength) {
          line += static_cast<char>(key.ch);
          if (interactive_) write(std::string_view(line).substr(line.size() - 1));
        }
        break;
      case Key::Kind::backspace:
        if (!line.empty()) {
          line.pop_back();
          if (interactive_) write("\b \b");
        }
        break;
      case Key::Kind::interrupt:
        writeLine("^C");
        return ConsoleInput::interrupted;
      case Key::Kind::unconvertible:
        if (!interactive_) write(line);
        writeLine();
        return ConsoleInput::unconvertible;
      case Key::Kind::enter:
      case Key::Kind::ignored:
        break;
    }
  }
  if (!interactive_) write(line);
  writeLine();
  return ConsoleInput::ok;
}

ConsoleInput Console::readKey(std::uint8_t& key) {
  for (;;) {
    Key next;
    ConsoleInput status = nextKey(next);
    if (status != ConsoleInput::ok) {
      writeLine();  // leaves the prompt's line
      return status;
    }
    switch (next.kind) {
      case Key::Kind::character:
        if (!interactive_) pending_ = Pending::afterKey;
        key = next.ch;
        return ConsoleInput::ok;
      case Key::Kind::enter:
        key = kCr;
        return ConsoleInput::ok;
      case Key::Kind::backspace:
        key = kBackspace;
        return ConsoleInput::ok;
      case Key::Kind::interrupt:
        writeLine("^C");
        return ConsoleInput::interrupted;
      case Key::Kind::unconvertible:  // no letter of an answer
        if (!interactive_) pending_ = Pending::afterKey;
        break;
      case Key::Kind::ignored:
        break;
    }
  }
}

}  // namespace kav::platform
