#pragma once
// A Node script kept running beside a benchmark: it is handed one line at a time and answers each
// with one line, so that a peer's runs can be interleaved with the kernel's in the same
// iterations (the machine the two sides meet is then the same, run for run).

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

namespace benchnode {

class Peer {
 public:
  // Starts `node script args...`; Ok() is false when Node or the script is missing.
  Peer(const std::string& script, const std::vector<std::string>& args) {
    // A peer that dies must not take the benchmark with it through a write to its closed pipe.
    signal(SIGPIPE, SIG_IGN);
    int in[2], out[2];
    if (script.empty() || pipe(in) != 0) return;
    if (pipe(out) != 0) {
      close(in[0]), close(in[1]);
      return;
    }
    pid_ = fork();
    if (pid_ == 0) {
      dup2(in[0], 0);
      dup2(out[1], 1);
      close(in[0]), close(in[1]), close(out[0]), close(out[1]);
      if (FILE* err = std::freopen("/dev/null", "w", stderr)) (void)err;
      std::vector<char*> argv = {const_cast<char*>("node"), const_cast<char*>(script.c_str())};
      for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      execvp("node", argv.data());
      _exit(127);
    }
    close(in[0]), close(out[1]);
    if (pid_ < 0) {
      close(in[1]), close(out[0]);
      return;
    }
    to_ = fdopen(in[1], "w");
    from_ = fdopen(out[0], "r");
  }
  ~Peer() {
    if (to_) std::fclose(to_);
    if (from_) std::fclose(from_);
    if (pid_ > 0) waitpid(pid_, nullptr, 0);
  }
  Peer(const Peer&) = delete;
  Peer& operator=(const Peer&) = delete;

  bool Ok() const { return to_ && from_; }

  // Sends one line and waits for the answer's line; "" when the peer has gone.
  std::string Ask(const std::string& line) {
    if (!Ok()) return "";
    std::fprintf(to_, "%s\n", line.c_str());
    std::fflush(to_);
    std::string got;
    char buf[512];
    while (std::fgets(buf, sizeof buf, from_)) {
      got += buf;
      if (!got.empty() && got.back() == '\n') return got;
    }
    std::fclose(from_);
    from_ = nullptr;
    return got;
  }

 private:
  pid_t pid_ = -1;
  FILE* to_ = nullptr;
  FILE* from_ = nullptr;
};

}  // namespace benchnode
