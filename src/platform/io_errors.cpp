#include "platform/io_errors.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace kav::platform {
namespace {

std::vector<std::function<void()>>& exitHooks() {
  static std::vector<std::function<void()>> hooks;
  return hooks;
}

ExitFunction& exitFunction() {
  static ExitFunction fn;
  return fn;
}

// A fatal signal still restores the terminal: run the hooks, then die of
// the signal as if it had not been caught.
extern "C" void onFatalSignal(int sig) {
  runExitHooks();
  // The default action comes back before the signal is raised again; otherwise raise() would lead
  // into this handler once more instead of ending the process.
  std::signal(sig, SIG_DFL);
  std::raise(sig);
}

void installExitRoads() {
  // Laid once, with the first hook: a second atexit registration would add nothing, since one call
  // empties the whole list.
  static bool installed = false;
  if (installed) return;
  installed = true;
  std::atexit([] { runExitHooks(); });
  for (int sig : {SIGHUP, SIGTERM, SIGQUIT, SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) {
    std::signal(sig, onFatalSignal);
  }
}

}  // namespace

const IoFailure& IoStatus::failure() const {
  static const IoFailure none;
  return failure_ ? *failure_ : none;
}

std::string failureReason(const IoFailure& failure) {
  if (failure.driveUnmapped && !failure.detail.empty()) return failure.detail;
  return failureReason(failure.code);
}

std::string failureReason(DosError code) {
  return code == dos::ok ? "reason unknown" : std::string(dosErrorWords(code));
}

std::string runtimeErrorLine(const IoFailure& failure) {
  std::string line = "Runtime error " + std::to_string(failure.code) + ":";
  if (!failure.what.empty()) line += " " + failure.what;
  Text shown;
  for (char c : failure.path) {
    if (c != '\0') shown += c;  // a refused name carries a NUL marker
  }
  if (!shown.empty()) line += " " + withControlsShown(cp437ToUtf8(shown));
  line += " (" + std::string(dosErrorWords(failure.code));
  if (!failure.detail.empty()) line += "; " + failure.detail;
  line += ")";
  return line;
}

[[noreturn]] void runtimeError(const IoFailure& failure) {
  // The hooks restore the terminal, so they must run before the message is written.
  runExitHooks();
  std::string line = runtimeErrorLine(failure) + "\n";
  std::fputs(line.c_str(), stderr);
  std::fflush(stderr);
  exitProgram(failure.code);
}

void addExitHook(std::function<void()> hook) {
  // The list is made before the atexit road is laid, so that it is destroyed
  // only after that road has run the hooks.
  auto& hooks = exitHooks();
  installExitRoads();
  hooks.push_back(std::move(hook));
}

void runExitHooks() {
  auto& hooks = exitHooks();
  // The list is looked at afresh each round, so a hook added by a running hook still runs.
  while (!hooks.empty()) {
    std::function<void()> hook = std::move(hooks.back());
    hooks.pop_back();  // each hook runs once, even if it ends the process
    if (hook) hook();
  }
}

[[noreturn]] void exitProgram(int code) {
  runExitHooks();
  std::fflush(stdout);
  // If the replacement returns instead of throwing, std::exit still ends the process and the
  // promise not to return holds.
  if (exitFunction()) exitFunction()(code);
  std::exit(code);
}

void setExitFunction(ExitFunction fn) { exitFunction() = std::move(fn); }

Text failureWords(const IoFailure& failure) {
  if (failure.code == dos::ok) return {};
  // The caller names the file, and what was kept goes without saying.
  if (failure.code == dos::sharingViolation) return Text(dosErrorWords(failure.code));
  // The reason normally names the drive and the remedy already, so operation and path are left
  // out.
  if (failure.driveUnmapped) return utf8ToCp437(failureReason(failure));
  Text path;
  for (char c : failure.path) {
    if (c != '\0') path += c;  // a refused name carries a NUL marker
  }
  Text where = failure.what;
  // Each separator is added only when something stands before it: "write" and "A.TXT" give "write
  // A.TXT", while a detail alone gets no leading semicolon.
  if (!path.empty()) where += (where.empty() ? "" : " ") + path;
  if (!failure.detail.empty()) where += (where.empty() ? "" : "; ") + utf8ToCp437(failure.detail);
  Text words(failureReason(failure.code));
  if (!where.empty()) words += " (" + where + ")";
  return words;
}

}  // namespace kav::platform
