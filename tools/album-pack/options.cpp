/*
 * Turns the argument list into a PackOptions in one pass from left to right, and holds the usage
 * and version texts. ParsePackOptions sorts each argument into picture, flag or option with a
 * value; for the last kind it consumes the next argument and hands both to ApplyOption, which
 * converts the value and stores it. The small parsers report failure only by returning false, and
 * ParsePackOptions words the message. Nothing here looks at the disk: paths, folders and @lists
 * are stored as given.
 */
#include "tools/album-pack/options.h"

#include <charconv>
#include <cstring>

// The version of the viewer this album-pack packs for (res/album_viewer.rc).
const char kPackVersion[] = "album-pack 1.8, for AlbumViewer 1.8\n";

const char kPackUsage[] =
    "usage: album-pack [settings] -o OUTDIR PICTURE...\n"
    "       album-pack [settings] --viewer VIEWER.exe -o NEW.exe PICTURE...\n"
    "A PICTURE is a BMP or JPEG file, a folder (its BMP and JPEG files, in Explorer's order) or\n"
    "@FILE (a text file of pictures or folders, one a line; relative to the file's folder).\n"
    "  --fit WxH              pictures larger than WxH scaled down to fit, turned upright when\n"
    "                         the camera stored them turned, and stored as JPEG (quality 90)\n"
    "  --unchecked            store pictures as they are, also ones the viewer cannot show\n"
    "settings:\n"
    "  --title TEXT           no names, this album title (default: each picture's file name)\n"
    "  --comment-title TEXT   --comment TEXT   (a line break, or \\n, is stored as CR LF)\n"
    "  --caption on|off  --menu-bar on|off  --frame on|off  --topmost on|off\n"
    "  --comment-at-start on|off  --advance SECONDS (0: off)  --click-mode N  --wrap-mode N\n"
    "  --setting INDEX=VALUE  (setting word 0-7, any 32-bit value)\n"
    "  -h, --help   -V, --version\n"
    "Pictures after -- may begin with '-'.\n";

namespace {

bool ParseInt(const std::string& text, int32_t& value) {
    const char* end = text.data() + text.size();
    auto result = std::from_chars(text.data(), end, value);
    return !text.empty() && result.ec == std::errc() && result.ptr == end;
}

// "1920x1080": both numbers positive.
bool ParseSize(const std::string& text, uint32_t& width, uint32_t& height) {
    // The first x splits the text, so "1x2x3" fails because "2x3" is no whole number. The outputs
    // are written only once both numbers have passed.
    const size_t x = text.find_first_of("xX");
    int32_t w = 0, h = 0;
    if (x == std::string::npos || !ParseInt(text.substr(0, x), w) || !ParseInt(text.substr(x + 1), h)) return false;
    if (w <= 0 || h <= 0) return false;
    width = static_cast<uint32_t>(w);
    height = static_cast<uint32_t>(h);
    return true;
}

// Off is stored as -1, not as 0. The match is exact, so "ON" or "1" is refused.
bool ParseOnOff(const std::string& text, int32_t& value) {
    if (text == "on") { value = 1; return true; }
    if (text == "off") { value = -1; return true; }
    return false;
}

bool ParseSetting(const std::string& text, int32_t (&words)[kAlbumSettingWordCount]) {
    size_t eq = text.find('=');
    // Left unset on purpose of the order below: each is read only after its own ParseInt has
    // succeeded.
    int32_t index, value;
    if (eq == std::string::npos || !ParseInt(text.substr(0, eq), index) || !ParseInt(text.substr(eq + 1), value))
        return false;
    // The index comes from the user and words is a fixed array, so the range test has to stand
    // before the write. "5=30" sets words[5] to 30; "8=1" is refused.
    if (index < 0 || index >= kAlbumSettingWordCount) return false;
    words[index] = value;
    return true;
}

// The two characters \n in a comment stand for a line break.
std::string LineBreaks(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        // A backslash that ends the text, or that stands before another character, is kept as it
        // is. After a replacement the extra ++i skips the n, so it is not copied as well.
        if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
            out += '\n';
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

// word is the index into AlbumDescription::words. These options fill words 0 to 4, ApplyOption
// sets 5 to 7 by name, and --setting can reach all eight.
struct OnOffOption { const char* name; int word; };
const OnOffOption kOnOffOptions[] = {
    {"--caption", 0}, {"--menu-bar", 1}, {"--frame", 2}, {"--topmost", 3}, {"--comment-at-start", 4}};

// The options that take a value.
const char* const kValueOptions[] = {"--caption", "--menu-bar", "--frame", "--topmost", "--comment-at-start",
                                     "--title", "--comment-title", "--comment", "--viewer", "-o", "--advance",
                                     "--click-mode", "--wrap-mode", "--setting", "--fit"};

// A new option with a value needs an entry in kValueOptions and a branch in ApplyOption. Without
// the entry it is reported as unknown; without the branch every value for it is reported as wrong.
bool TakesValue(const std::string& name) {
    for (const char* known : kValueOptions)
        if (name == known) return true;
    return false;
}

// One option that takes a value (TakesValue); false when the value is wrong.
bool ApplyOption(const std::string& name, const std::string& value, PackOptions& out) {
    AlbumDescription& album = out.album;
    for (const OnOffOption& o : kOnOffOptions)
        if (name == o.name) return ParseOnOff(value, album.words[o.word]);
    // Giving a title, even an empty one, also switches the names off.
    if (name == "--title") { album.bNames = false; album.title = value; return true; }
    if (name == "--comment-title") { album.commentTitle = LineBreaks(value); return true; }
    if (name == "--comment") { album.comment = LineBreaks(value); return true; }
    // An empty path is refused here and for -o because empty means "not given" later: it selects
    // the two-block output for the viewer, and "no output given" for -o.
    if (name == "--viewer") { out.viewerPath = value; return !value.empty(); }
    if (name == "-o") { out.outPath = value; return !value.empty(); }
    if (name == "--advance") return ParseInt(value, album.words[5]) && album.words[5] >= 0;
    if (name == "--click-mode") return ParseInt(value, album.words[6]);
    if (name == "--wrap-mode") return ParseInt(value, album.words[7]);
    if (name == "--setting") return ParseSetting(value, album.words);
    if (name == "--fit") return ParseSize(value, out.prepare.fitWidth, out.prepare.fitHeight);
    return false;
}

}  // namespace

// Options and pictures may be mixed in any order. A repeated option overwrites the earlier one,
// also across names: --advance 5 followed by --setting 5=30 leaves 30. On false, out holds
// whatever was read up to the error.
bool ParsePackOptions(const std::vector<std::string>& args, PackOptions& out, std::string& error) {
    out = PackOptions();
    bool bOptionsEnded = false;  // after "--" every argument is a picture, even "-x.jpg"
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // A lone "-" and an empty argument are shorter than two characters and so count as
        // pictures.
        if (bOptionsEnded || arg.size() < 2 || arg[0] != '-') { out.pictures.push_back(arg); continue; }
        if (arg == "--") { bOptionsEnded = true; continue; }
        // Returns at once, so help and version work without -o or pictures. An error further left
        // on the line is still reported first.
        if (arg == "-h" || arg == "--help") { out.bHelp = true; return true; }
        if (arg == "-V" || arg == "--version") { out.bVersion = true; return true; }
        if (arg == "--unchecked") { out.prepare.bUnchecked = true; continue; }
        if (!TakesValue(arg)) { error = "unknown option " + arg; return false; }
        if (i + 1 == args.size()) { error = "missing value after " + arg; return false; }
        // The next argument is taken whatever it looks like: "-o --fit" names the output "--fit".
        const std::string& value = args[++i];
        if (!ApplyOption(arg, value, out)) { error = "wrong option or value: " + arg + " " + value; return false; }
    }
    if (out.outPath.empty()) { error = "no output given (-o)"; return false; }
    if (out.pictures.empty()) { error = "no pictures given"; return false; }
    return true;
}
