// A small program for the launcher's tests: it does what its arguments say,
// one step after another, so a test can see exactly what a child received
// and make it behave in a given way.
//
//   args A B ...      prints each remaining argument as "[A]" on its own line
//   print TEXT        writes TEXT, decoding ~n ~r ~t ~a ~b ~e ~xHH and ~~ (not
//                     backslashes: to the launcher those make DOS paths)
//   stderr TEXT       the same on standard error
//   zero              writes zero bytes to standard output
//   lines N           prints "line1" to "lineN", one per line
//   readline          reads one line and prints "got[" + its bytes in hex + "]"
//   env NAME          prints the variable's value, or "(unset)"
//   cwd               prints the working directory
//   terminal          prints "tty=T rows=R cols=C isig=S" for standard input
//   orphan FILE       leaves a process behind that writes its pid to FILE and
//                     sleeps, holding the terminal open
//   sleep MS          sleeps
//   to FILE           sends standard output to FILE from here on
//   exit N            ends with return code N
//   signal N          ends by signal N
//   interrupt         sends SIGINT to its parent and to itself, as Ctrl-C at
//                     the terminal does to the foreground processes
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace {

std::string decode(const char* text) {
  std::string out;
  for (const char* p = text; *p; ++p) {
    if (*p != '~' || !p[1]) {
      out += *p;
      continue;
    }
    switch (*++p) {
      case 'n':
        out += '\n';
        break;
      case 'r':
        out += '\r';
        break;
      case 't':
        out += '\t';
        break;
      case 'a':
        out += '\a';
        break;
      case 'b':
        out += '\b';
        break;
      case 'e':
        out += '\x1b';
        break;
      case 'x': {
        char hex[3] = {p[1], p[1] ? p[2] : '\0', '\0'};
        out += static_cast<char>(std::strtol(hex, nullptr, 16));
        p += 2;
        break;
      }
      default:
        out += *p;
    }
  }
  return out;
}

void writeAll(int fd, const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    ssize_t put = write(fd, text.data() + done, text.size() - done);
    if (put <= 0) return;
    done += static_cast<std::size_t>(put);
  }
}

void readLine() {
  std::string line;
  char ch;
  while (read(STDIN_FILENO, &ch, 1) == 1 && ch != '\n') line += ch;
  std::string out = "got[";
  char hex[4];
  for (unsigned char c : line) {
    std::snprintf(hex, sizeof hex, "%02x", c);
    out += hex;
  }
  writeAll(STDOUT_FILENO, out + "]\n");
}

void describeTerminal() {
  winsize size{};
  ioctl(STDIN_FILENO, TIOCGWINSZ, &size);
  termios mode{};
  tcgetattr(STDIN_FILENO, &mode);
  char text[128];
  std::snprintf(text, sizeof text, "tty=%d rows=%d cols=%d isig=%d\n", isatty(STDIN_FILENO) ? 1 : 0, size.ws_row,
                size.ws_col, (mode.c_lflag & ISIG) ? 1 : 0);
  writeAll(STDOUT_FILENO, text);
}

void startOrphan(const char* pidFile) {
  if (fork() == 0) {
    if (fork() == 0) {
      std::signal(SIGHUP, SIG_IGN);  // as a job started with nohup
      FILE* f = std::fopen(pidFile, "w");
      if (f) {
        std::fprintf(f, "%d\n", static_cast<int>(getpid()));
        std::fclose(f);
      }
      sleep(30);
      _exit(0);
    }
    _exit(0);
  }
  // Stay until the grandchild has written its pid.
  for (int i = 0; i < 200 && access(pidFile, F_OK) != 0; ++i) usleep(10000);
  usleep(20000);
}

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    std::string step = argv[i];
    const char* next = i + 1 < argc ? argv[i + 1] : "";
    if (step == "args") {
      for (++i; i < argc; ++i) writeAll(STDOUT_FILENO, std::string("[") + argv[i] + "]\n");
    } else if (step == "print") {
      writeAll(STDOUT_FILENO, decode(next)), ++i;
    } else if (step == "stderr") {
      writeAll(STDERR_FILENO, decode(next)), ++i;
    } else if (step == "lines") {
      for (int n = 1; n <= std::atoi(next); ++n) writeAll(STDOUT_FILENO, "line" + std::to_string(n) + "\n");
      ++i;
    } else if (step == "zero") {
      ssize_t ignored = write(STDOUT_FILENO, "", 0);
      (void)ignored;
    } else if (step == "readline") {
      readLine();
    } else if (step == "env") {
      const char* value = std::getenv(next);
      writeAll(STDOUT_FILENO, std::string(value ? value : "(unset)") + "\n"), ++i;
    } else if (step == "cwd") {
      char dir[4096];
      writeAll(STDOUT_FILENO, std::string(getcwd(dir, sizeof dir) ? dir : "?") + "\n");
    } else if (step == "terminal") {
      describeTerminal();
    } else if (step == "orphan") {
      startOrphan(next), ++i;
    } else if (step == "to") {
      int fd = open(next, O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (fd >= 0) dup2(fd, STDOUT_FILENO), close(fd);
      ++i;
    } else if (step == "sleep") {
      usleep(static_cast<useconds_t>(std::atoi(next)) * 1000), ++i;
    } else if (step == "exit") {
      return std::atoi(next);
    } else if (step == "interrupt") {
      kill(getppid(), SIGINT);
      raise(SIGINT);
    } else if (step == "signal") {
      std::signal(std::atoi(next), SIG_DFL);
      raise(std::atoi(next));
      pause();
    } else {
      writeAll(STDERR_FILENO, "launch_probe: unknown step " + step + "\n");
      return 99;
    }
  }
  return 0;
}
