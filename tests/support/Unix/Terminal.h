// A program run on a pseudo-terminal of its own, typed at as a person would.
#pragma once

#include <sys/types.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

class Terminal {
 public:
  using Environment = std::vector<std::pair<std::string, std::string>>;

  // Starts command (a path and its arguments) with environment added to this
  // process's, on a terminal of columns by rows.
  explicit Terminal(const std::vector<std::string>& command, const Environment& environment = {},
                    unsigned short columns = 80, unsigned short rows = 24);
  ~Terminal();
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

  // Reads what the program writes until done() holds, for at most seconds:
  // a bound for a program that has gone wrong, generous enough for a
  // machine under load, never a time the test relies on.
  bool ReadUntil(const std::function<bool()>& done, double seconds = 60);
  // Reads until the raw output holds text.
  bool Shows(const std::string& text) {
    return ReadUntil([&] { return output.find(text) != std::string::npos; });
  }
  // Whether the program has taken the terminal out of line mode.
  bool LineModeOff() const;
  void Type(const std::string& keys);
  // Ends the terminal, as closing its window does.
  void HangUp();
  // The exit status (128 + the signal for a killed program) once the program
  // has ended by itself within seconds; -1 otherwise.
  int ExitStatus(double seconds = 60);
  // Reads what is left once the program has ended, until the terminal has
  // no writer left (its last writer may be a helper that outlives the
  // program, as Wine's console is), for at most seconds.
  bool ReadToEnd(double seconds = 10) {
    return ReadUntil([this] { return ended_; }, seconds);
  }
  bool Running() const { return child_ > 0; }

  std::string output;  // everything the program has written so far

 private:
  pid_t child_ = -1;
  int master_ = -1;
  bool ended_ = false;  // a read found no writer left
};
