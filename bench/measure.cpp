// Times whole programs from outside: runs several commands in turn, round after round (A B C A
// B C ...), so that a drift of the machine's speed touches all of them alike, and prints for each
// the median wall time, the lines per second, the peak memory and the ratio of its time to the
// first command's time, taken round by round.
//
//   bench_measure [-n ROUNDS] [-l LINES] [-w] [-W] -- NAME 'COMMAND ARGS' NAME 'COMMAND ARGS' ...
//
// A command is split at blanks and started without a shell, its output thrown away.  LINES is the
// size of the input in source lines (for lines per second and bytes per line); a NAME written
// NAME@LINES gives that command an input of its own size, so that one construct at two sizes is
// timed side by side.  With -w one round that is not counted runs first; with -W every counted
// run follows an uncounted run of the same command, so that each is timed with its program and
// input in the caches, whatever ran before.
// A command that fails is reported and makes the status 1.
#include <sys/resource.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

namespace {

struct Program {
    std::string name;
    std::vector<std::string> argv;
    std::vector<double> wall;   // seconds, one per counted round
    std::vector<long> peak_kb;  // the largest resident size of each run
    std::vector<double> ratio;  // this run's time over the first program's, same round
    double lines = 0;           // the size of its input; 0: -l's
    bool failed = false;
};

std::vector<std::string> split(const std::string& s) {
    std::vector<std::string> out;
    size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && s[i] == ' ') ++i;
        size_t j = i;
        while (j < s.size() && s[j] != ' ') ++j;
        if (j > i) out.push_back(s.substr(i, j - i));
        i = j;
    }
    return out;
}

double now() {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// Runs the command once; false when it could not run or did not exit with status 0.
bool run_once(const Program& p, double& wall, long& peak_kb) {
    std::vector<char*> args;
    for (const std::string& a : p.argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    double t0 = now();
    pid_t pid = fork();
    if (pid < 0) return false;
    if (pid == 0) {
        int null = open("/dev/null", O_WRONLY);
        if (null >= 0) {
            dup2(null, 1);
            dup2(null, 2);
        }
        execvp(args[0], args.data());
        _exit(127);
    }
    int status = 0;
    rusage ru{};
    if (wait4(pid, &status, 0, &ru) != pid) return false;
    wall = now() - t0;
    peak_kb = ru.ru_maxrss;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// 12.3 M, 456.7 k: a rate in readable units.
std::string rate(double per_second) {
    char buf[32];
    if (per_second >= 1e6) std::snprintf(buf, sizeof buf, "%.1fM", per_second / 1e6);
    else std::snprintf(buf, sizeof buf, "%.1fk", per_second / 1e3);
    return buf;
}

int usage() {
    std::fprintf(stderr, "usage: bench_measure [-n ROUNDS] [-l LINES] [-w] [-W] -- NAME 'COMMAND' ...\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    int rounds = 5;
    double all_lines = 0;
    bool warmup = false, each_warm = false;
    int i = 1;
    for (; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--") {
            ++i;
            break;
        }
        if (a == "-n" && i + 1 < argc) rounds = std::atoi(argv[++i]);
        else if (a == "-l" && i + 1 < argc) all_lines = std::atof(argv[++i]);
        else if (a == "-w") warmup = true;
        else if (a == "-W") each_warm = true;
        else return usage();
    }
    if (rounds < 1 || rounds > 100 || (argc - i) < 2 || (argc - i) % 2) return usage();
    std::vector<Program> progs;
    for (; i + 1 < argc; i += 2) {
        Program p;
        p.name = argv[i];
        size_t at = p.name.rfind('@');
        if (at != std::string::npos) {
            p.lines = std::atof(p.name.c_str() + at + 1);
            if (p.lines <= 0) return usage();
            p.name.resize(at);
        }
        p.argv = split(argv[i + 1]);
        if (p.argv.empty()) return usage();
        progs.push_back(p);
    }
    int status = 0;
    for (int r = warmup ? -1 : 0; r < rounds; ++r) {
        double first = 0;
        for (size_t k = 0; k < progs.size(); ++k) {
            Program& p = progs[k];
            double wall = 0;
            long peak = 0;
            if (each_warm && r >= 0 && !p.failed) run_once(p, wall, peak);
            if (!run_once(p, wall, peak)) {
                if (!p.failed) std::fprintf(stderr, "bench_measure: %s failed\n", p.name.c_str());
                p.failed = true;
                status = 1;
                continue;
            }
            if (k == 0) first = wall;
            if (r < 0) continue;
            p.wall.push_back(wall);
            p.peak_kb.push_back(peak);
            if (first > 0) p.ratio.push_back(wall / first);
        }
    }
    std::printf("  %-20s %10s %12s %9s %10s %11s %12s\n", "program", "median s", "lines/s", "ns/line", "peak MB",
                "bytes/line", "time/first");
    for (const Program& p : progs) {
        double lines = p.lines > 0 ? p.lines : all_lines;
        if (p.failed) {
            std::printf("  %-20s failed\n", p.name.c_str());
            continue;
        }
        double t = median(p.wall);
        long peak = *std::max_element(p.peak_kb.begin(), p.peak_kb.end());
        double mb = double(peak) * 1024 / 1e6;
        std::string lps = (lines > 0 && t > 0) ? rate(lines / t) : "-";
        char bpl[32] = "-", nspl[32] = "-";
        if (lines > 0) {
            std::snprintf(bpl, sizeof bpl, "%.1f", double(peak) * 1024 / lines);
            std::snprintf(nspl, sizeof nspl, "%.1f", t * 1e9 / lines);
        }
        std::printf("  %-20s %10.4f %12s %9s %10.1f %11s %11.2fx\n", p.name.c_str(), t, lps.c_str(), nspl, mb, bpl,
                    median(p.ratio));
    }
    return status;
}
