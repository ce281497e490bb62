/*
 * Turns the command line into an Options value in one pass from left to right, or into an error
 * message. Flags that take a value consume the next argument through one shared helper, and
 * numbers go through a strict parser. The first bad argument ends the pass with the options filled
 * only so far, so callers look at the error before using them. Rules between flags are checked
 * after the loop.
 */
#include "apps/vantora/Options.h"

#include <charconv>

namespace vantora::app {
namespace {
// Accepts decimal digits only: a sign, a leading space or a number too large for 64 bits fails.
// The end pointer catches trailing text: "12x" stops at the x and is refused, though `out` already
// holds 12 by then.
bool ParseU64(const std::string& s, std::uint64_t& out) {
    if (s.empty()) return false;
    const auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    return r.ec == std::errc{} && r.ptr == s.data() + s.size();
}
}  // namespace

// The defaults are typed into the text by hand, so "default 1" has to follow the initial value of
// Options::seed.
std::string Usage() {
    return "usage: vantora [options]\n"
           "  --headless            run without a window or audio device\n"
           "  --frames N            quit after N frames\n"
           "  --data-dir DIR        keep saves, settings and logs in DIR\n"
           "  --assets DIR          the assets folder (else VANTORA_ASSETS, next to the executable,\n"
           "                        the install prefix's share/vantora, the source tree)\n"
           "  --seed S              seed of the random source (default 1)\n"
           "  --level ADDRESS       start at this level instead of the saved position\n"
           "  --screenshot FILE     write a PNG of the last frame and quit (window mode; with --frames)\n"
           "  --record FILE         write the run's input, frame by frame, to FILE\n"
           "  --replay FILE         play the input back from FILE\n"
           "  --log-level LEVEL     info, warning or error\n"
           "  --bot                 the automatic player plays (with --headless); one line per level\n"
           "  --levels N            with --bot: stop after N finished levels\n"
           "  --help                show this text\n";
}

ParseResult ParseOptions(const std::vector<std::string>& args) {
    ParseResult r;
    Options& o = r.options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Captures `i` by reference, so taking the value also makes the loop skip it. Whatever
        // comes next is taken, even another flag: "--level --bot" sets the level to "--bot" and
        // leaves the bot off.
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                r.error = a + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--help" || a == "-h") {
            // Parsing goes on, so a bad argument after --help still sets the error.
            o.help = true;
        } else if (a == "--frames") {
            if (!value(v)) return r;
            std::uint64_t n = 0;
            if (!ParseU64(v, n)) {
                r.error = "--frames expects a whole number, got '" + v + "'";
                return r;
            }
            o.frames = n;
        } else if (a == "--bot") {
            o.bot = true;
        } else if (a == "--levels") {
            if (!value(v)) return r;
            std::uint64_t n = 0;
            // Zero is refused here, while --frames accepts it.
            if (!ParseU64(v, n) || n == 0) {
                r.error = "--levels expects a whole number above 0, got '" + v + "'";
                return r;
            }
            o.levels = n;
        } else if (a == "--seed") {
            if (!value(v)) return r;
            if (!ParseU64(v, o.seed)) {
                r.error = "--seed expects a whole number, got '" + v + "'";
                return r;
            }
        } else if (a == "--data-dir") {
            if (!value(o.dataDir)) return r;
        } else if (a == "--assets") {
            if (!value(o.assets)) return r;
        } else if (a == "--level") {
            if (!value(o.level)) return r;
        } else if (a == "--screenshot") {
            if (!value(o.screenshot)) return r;
        } else if (a == "--record") {
            if (!value(o.record)) return r;
        } else if (a == "--replay") {
            if (!value(o.replay)) return r;
        } else if (a == "--log-level") {
            if (!value(v)) return r;
            if (!Log::ParseLevel(v, o.logLevel)) {
                r.error = "--log-level expects info, warning or error, got '" + v + "'";
                return r;
            }
        } else {
            r.error = "unknown option '" + a + "'";
            return r;
        }
    }
    // Checked once all arguments are read, so the flags may come in either order: "--levels 3
    // --bot" is fine. If both rules are broken, the second message replaces the first.
    if (!o.record.empty() && !o.replay.empty()) r.error = "--record and --replay cannot be used together";
    if (o.levels && !o.bot) r.error = "--levels needs --bot";
    return r;
}

}  // namespace vantora::app
