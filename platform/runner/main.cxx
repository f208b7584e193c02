// memhost_run: loads a plug-in library into the in-memory host, lists its servers and runs a
// scripted session (commands, a tool fed with events and panel values, answered dialogs), then
// prints the scene. The session runs in the host's fresh HOME, its working folder. Usage:
//   memhost_run LIBRARY [SCRIPT] [--expect FILE] [--out FILE] [--pictures DIR]
// SCRIPT is a file of lines (or "-" for standard input); without one the servers are listed.
// With --expect the printed scene must equal FILE; --out writes it there as well. Render lines
// write their pictures into DIR (default: the current folder).
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "hostsdk/module.h"
#include "memhost/Host.h"
#include "memhost/Module.h"
#include "memhost/Panels.h"
#include "memhost/PolygonTypes.h"
#include "memhost/ToolSession.h"
#include "Render.h"

namespace {

// The wire calls of one recording, one line each, after a header line "TITLE: N calls".
void PrintCalls(std::ostream& out, const char* title, const std::vector<memhost::WireCall>& calls) {
  // The count leads, so a recording that is empty still leaves one line in the output, such as
  // "drawn: 0 calls".
  out << title << ": " << calls.size() << " calls\n";
  for (const memhost::WireCall& call : calls) {
    // Each row is cut to 159 characters at most. The radius and the text are streamed after it
    // instead of formatted here, so a long text is not bound by this buffer.
    char line[160];
    std::snprintf(line, sizeof line, "  %s %.6f %.6f %.6f mode %d flags %d", call.fn.c_str(), call.pos[0],
                  call.pos[1], call.pos[2], call.mode, call.flags);
    out << line;
    if (call.fn == "circle") out << " radius " << call.radius;
    if (call.fn == "text") out << " \"" << call.text << "\"";
    out << "\n";
  }
}

// Shown on standard output for --help and on standard error when no library is named. Nothing ties
// these lines to Session::Run, so a verb or a word changed there has to be changed here by hand.
const char* kHelp =
    "script lines (words may be quoted with \" or '; # starts a comment):\n"
    "  list                                 the servers and their tags\n"
    "  layers COUNT fg N.. [bg N..] [primary N]\n"
    "                                        COUNT and each N from 1 to 4096\n"
    "  surface NAME                          the current surface\n"
    "  texture NAME                          the current texture map\n"
    "  uv MAP U V                            the last seeded point's UV in the texture map MAP\n"
    "  point X Y Z                           seed a point in the primary layer\n"
    "  command NAME [VERSION]                run a command server\n"
    "  ptype NAME [VERSION] | ptype NAME off activate a polygon handler again (every handler is\n"
    "                                        active from the start, as a host activates them when\n"
    "                                        it loads the plug-in), or switch its type off\n"
    "  polygon TYPE COUNT [SURFACE]          a polygon of the last COUNT seeded points; TYPE is\n"
    "                                        four letters (FACE, CUR2, ...)\n"
    "  polygon TYPE at N.. [surface SURFACE] a polygon of seeded points named by number: N from 1\n"
    "                                        counts from the first point seeded, -N from the last\n"
    "  tag TAG TEXT                          a tag of the last polygon (TAG four letters)\n"
    "  select                                mark the last polygon selected\n"
    "  select all | select layer N | select none\n"
    "                                        select every polygon of the foreground layers, add\n"
    "                                        every polygon of layer N, or clear the selection of\n"
    "                                        the foreground layers (what a tool made included)\n"
    "  display                               what the handler of the last polygon's type draws\n"
    "  drawn                                 what the running tool's last redraw drew\n"
    "  tool NAME [VERSION]                   activate a tool (ends any tool before it)\n"
    "  view top|front|side [PIXEL] [FRAME] | view perspective EX EY EZ TX TY TZ FOCAL\n"
    "                                        FRAME, for pictures only: fit (the scene's bounds) or\n"
    "                                        CX CY CZ SIZE (SIZE across the picture's shorter side)\n"
    "  grid STEP\n"
    "  panel                                 open the tool's panel\n"
    "  down|drag|up|move X Y Z [FLAGS]\n"
    "  handle INDEX                          the handle drags adjust, 0 or more\n"
    "  event CODE\n"
    "  set ID int|float|string VALUE         a value typed into the tool's panel (a control it\n"
    "                                        has, in its kind: a number converts to a number)\n"
    "  button ID                             press a button control that has a callback\n"
    "  end keep|discard\n"
    "  answer okcancel N | answer file PATH | answer cancel | answer color R G B | answer text NAME\n"
    "                                        (a relative PATH: in HOME, the working folder; NAME\n"
    "                                        typed into the next one-line text form)\n"
    "  answer panel ok|cancel [ID int|float|string VALUE]...\n"
    "                                        the next modal panel: the values typed in order, each\n"
    "                                        firing its change, then confirmed or cancelled\n"
    "  copy FILE PATH                        FILE beside the script copied to PATH in HOME,\n"
    "                                        its folders made\n"
    "  print PATH                            the text file PATH of HOME, HOME's own path in\n"
    "                                        it shown as $HOME\n"
    "  evaluate TEXT                         a host command text\n"
    "  await PATH                            wait (10 s at most) for the file PATH of HOME that a\n"
    "                                        program the plug-in launched writes\n"
    "  unload                                end the tool, switch off the plug-in's polygon types and\n"
    "                                        unload it, as a host does at quit; the session goes on\n"
    "                                        without it (a tool, command or ptype line after it is\n"
    "                                        a script error, as is one naming no server of the\n"
    "                                        library or one of another class)\n"
    "  saved                                 print the objects the host's SAVE recorded: path\n"
    "                                        (HOME shown as $HOME), then the object's dump\n"
    "  object N                              make the N-th object made (from 1) the current one\n"
    "  render NAME [top|front|side [FRAME] | fit] [W H]\n"
    "                                        NAME.png of the foreground layers in the current view\n"
    "                                        or the one named; fit: framed from the upper front right\n"
    "  dump                                  print the scene now\n"
    "  notes                                 print the host's notes\n"
    "  messages                              print the message boxes shown so far: kind, title\n"
    "                                        (OK/Cancel only), lines (null when none), answer\n";

// The highest layer a script names, as the host's SETALAYER takes them.
constexpr long kMaxLayer = 4096;

// Shared by two exits of the answer line: a triple that does not parse, and a panel answer whose
// ok|cancel word or number of words does not fit.
constexpr const char* kAnswerPanel = "answer panel ok|cancel [ID int|float|string VALUE]...";

// One value a scripted answer types into a modal panel.
struct PanelEntry {
  unsigned long id = 0;
  std::string idText;  // as the script wrote it
  std::string kind;  // "int", "float" or "string"
  // Of i, d and s only the one that kind names is filled; the others keep their defaults. Typed is
  // handed both i and d and looks at the one that fits kind.
  long i = 0;
  double d = 0;
  std::string s;
};

// Cuts a line at blanks and tabs. A quote or # has its meaning only where a word begins: a#b is
// one word, and "a b"c gives the words a b and c. Inside quotes there are no escapes, so a text
// holding one kind of quote is wrapped in the other, and "" gives an empty word. An unclosed quote
// sets ok to false, and the words returned are then not the whole line.
std::vector<std::string> Split(const std::string& line, bool& ok) {
  std::vector<std::string> w;
  ok = true;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    // Tested again after the skip, because blanks at the end of a line bring i to the end here;
    // without the test they would add an empty word and change the word count that Run goes by.
    if (i >= line.size() || line[i] == '#') break;
    std::string t;
    if (line[i] == '"' || line[i] == '\'') {
      size_t end = line.find(line[i], i + 1);
      if (end == std::string::npos) {
        ok = false;
        return w;
      }
      t = line.substr(i + 1, end - i - 1);
      i = end + 1;
    } else {
      while (i < line.size() && line[i] != ' ' && line[i] != '\t') t += line[i++];
    }
    w.push_back(t);
  }
  return w;
}

// Reads the whole word as a number. The classic locale fixes the point as decimal sign whatever
// the machine's settings, and the eof test refuses leftovers: 1.5 passes, 1.5x does not.
bool Num(const std::string& s, double& v) {
  std::istringstream in(s);
  in.imbue(std::locale::classic());
  in >> v;
  return !in.fail() && in.eof();
}

// Base 0 lets a script write 0x10 for 16; a leading zero means octal, so 010 is 8. The empty word
// needs its own test, since strtol stops at once on it with *end already 0. A number too large for
// a long is held at its limit and still counts as read. v is written even when the result is
// false.
bool Int(const std::string& s, long& v) {
  char* end = nullptr;
  v = std::strtol(s.c_str(), &end, 0);
  return !s.empty() && end && *end == 0;
}

// Fills the field that belongs to kind and tells whether the value could be read. An unknown kind
// lands in s as well but returns false, upon which the caller drops the entry.
bool ParsePanelEntry(const std::string& kind, const std::string& value, PanelEntry& e) {
  e.kind = kind;
  if (kind == "int") return Int(value, e.i);
  if (kind == "float") return Num(value, e.d);
  e.s = value;
  return kind == "string";
}

// A four-letter id read big-endian, as the host spells polygon types and tags.
bool Id4(const std::string& s, uint32_t& id) {
  // Exactly four bytes are taken, the first one highest: FACE becomes 0x46, 0x4641, 0x464143 and
  // at last 0x46414345. Dimension builds its tag keys in the same order, so a tag line's name
  // meets the key looked up there.
  if (s.size() != 4) return false;
  id = 0;
  // The cast to uint8_t keeps a byte above 127 from being sign-extended, which would set the bits
  // of the letters before it.
  for (char ch : s) id = id << 8 | uint8_t(ch);
  return true;
}

// A box's text in double quotes, its line breaks, quotes and backslashes escaped; null for none.
std::string Quoted(const std::optional<std::string>& text) {
  // A missing text prints as the bare word null and an empty one as "", so the two stay apart in
  // the output.
  if (!text) return "null";
  std::string q = "\"";
  for (char ch : *text) {
    // A line break becomes the two characters \n, which keeps a message on one output line.
    if (ch == '\n') q += "\\n";
    else if (ch == '"' || ch == '\\') q += '\\', q += ch;
    else q += ch;
  }
  return q + "\"";
}

// The state a script's lines share and the interpreter that works on it. main opens the module,
// switches on the polygon types and then hands Run one split line at a time; what a line prints
// goes to out, which must outlive the session. Lines build on earlier ones: point fills seeded,
// polygon takes from it and sets lastPolygon, and tag, select and display work on that polygon.
struct Session {
  // The module outlives the host: the host frees polygon handlers through the library's code.
  memhost::Module module;
  memhost::Host host;
  // Null while no tool runs. It is built on host and module, and since it is declared after both
  // it is destroyed before both; keep that order.
  std::unique_ptr<memhost::ToolSession> tool;
  // Run only ever appends here, so numbers counted from the first point keep their meaning through
  // the script, while -1 moves with each new point.
  std::vector<st_GCoreVertex*> seeded;  // points seeded by the script, in order
  // Null until a polygon line succeeds, which is what tag, select and display test. Polygons made
  // by a tool or a command do not change it.
  st_GCorePolygon* lastPolygon = nullptr;
  // Kept here and not only in the tool, so that a view line given before a tool line still reaches
  // the tool when it starts.
  memhost::View view = memhost::View::Axis(1, 0.01);
  memhost::Framing framing;  // of the axis view's pictures
  // Stays empty when the script comes from standard input, and a copy line is then refused.
  std::string scriptDir;  // absolute; the files a copy line takes are found beside the script
  // main makes this absolute before the working folder becomes HOME; a relative folder would
  // otherwise be looked for inside HOME.
  std::string pictureDir = ".";
  bool unloaded = false;   // after an unload line: no server answers
  int lineNo = 0;          // the script line running
  // Only the first error is kept. main looks at it after each line, even one for which Run
  // returned true, and shows it in place of Run's own message.
  std::string lateError;   // a script error found while the plug-in ran a line, told after it
  std::ostream& out;
  explicit Session(std::ostream& o) : out(o) {}

  // Whether a value of the script's kind ("int", "float" or "string") fits the control id of the
  // panel, as a user could type it: the control exists and takes that kind, or a number takes a
  // number that the control's kind holds (i for an int, d for a float). Otherwise false with the
  // script error.
  static bool Typed(const memhost::XPanel& p, unsigned long id, const std::string& idText, const std::string& kind,
                    long i, double d, std::string& err) {
    // The checks run from the control's existence to its kind and then to the range, so the
    // message names the first thing that is wrong. An int typed into a float control must still
    // lie in the int range, because it is passed on through SetInt.
    const memhost::XPKind want = p.KindOf(id);
    if (want == memhost::XPKind::None || !p.HasControl(id))
      return err = "no control " + idText + " in the panel", false;
    const bool number = kind == "int" || kind == "float";
    const bool fits = kind == "string" ? want == memhost::XPKind::String
                                       : number && (want == memhost::XPKind::Int || want == memhost::XPKind::Float);
    // The host refuses a number its control cannot hold; a user could not type it.
    if (fits && kind == "int" && (i < INT_MIN || i > INT_MAX))
      return err = "control " + idText + ": " + std::to_string(i) + " lies outside the int range", false;
    // Written as a negated range so that a value that is not a number is refused too, as every
    // comparison with it is false. For an int control 3e9 is refused, being above 2147483647,
    // while 2.5 passes on to SetFloat.
    if (fits && kind == "float" && want == memhost::XPKind::Int && !(d >= INT_MIN && d <= INT_MAX)) {
      char shown[32];
      std::snprintf(shown, sizeof shown, "%g", d);
      return err = "control " + idText + " takes an int, and " + shown + " lies outside its range", false;
    }
    if (fits) return true;
    // The place in this table is the numeric value of XPKind, so both orders must be kept equal.
    // None has already returned above.
    static const char* const kinds[] = {"", "an int", "a float", "three numbers", "a string"};
    // The comma form, used all through this struct, assigns the message and then yields false as
    // the result.
    return err = "control " + idText + " takes " + kinds[int(want)] + ", not " + (kind == "int" ? "an int" : kind == "float" ? "a float" : "a string"), false;
  }

  void List() {
    for (auto& s : module.servers) {
      out << s.className << " \"" << s.name << "\"";
      for (auto& [code, text] : s.tags) {
        char c[16];
        // Pads to at least five hex digits: code 10 prints as 0x0000A.
        std::snprintf(c, sizeof c, "0x%05X", code);
        out << " " << c << "=\"" << text << "\"";
      }
      out << "\n";
    }
  }

  // HOME is fresh each run: a text naming it is shown the same every time.
  std::string HomeShown(std::string text) const {
    // Each search goes on 5 characters past the last match, the length of $HOME, so text just put
    // in is not searched again. With a home of /tmp/h, "/tmp/h/a /tmp/h/b" becomes "$HOME/a
    // $HOME/b". The test for an empty home ends the loop at once, as an empty text is found
    // everywhere and the loop would not stop.
    for (size_t at = text.find(host.home); !host.home.empty() && at != std::string::npos;
         at = text.find(host.home, at + 5))
      text.replace(at, host.home.size(), "$HOME");
    return text;
  }

  // A path of the script's lines inside HOME: relative, and never climbing out of it.
  bool InHome(const std::string& rel, std::filesystem::path& at) const {
    const std::filesystem::path p(rel);
    // An absolute path has to be refused before the join below: the / operator of
    // std::filesystem::path drops its left side when the right side is absolute.
    if (rel.empty() || p.is_absolute() || host.home.empty()) return false;
    // Whole path parts are compared, so a name like a..b is allowed and a/../b is not.
    for (auto& part : p)
      if (part == "..") return false;
    at = std::filesystem::path(host.home) / p;
    return true;
  }

  // A framing from w[at..]: nothing, "fit", or CX CY CZ SIZE with SIZE above 0; false otherwise.
  static bool Frame(const std::vector<std::string>& w, size_t at, memhost::Framing& f) {
    // Starting from a default framing means that no words at all give kNone, and that nothing of
    // an earlier view line's framing survives.
    f = {};
    if (at == w.size()) return true;
    if (at + 1 == w.size() && w[at] == "fit") return f.kind = memhost::Framing::kFit, true;
    // Exactly four words must be left, so callers have to take a pixel size or a picture size out
    // of the count first.
    if (at + 4 != w.size()) return false;
    for (int k = 0; k < 3; ++k)
      if (!Num(w[at + k], f.centre[k])) return false;
    f.kind = memhost::Framing::kBox;
    // Framed divides this size by the picture's shorter side to get the pixel size: a SIZE of 3 in
    // a picture of 800 by 600 gives 3 / 600 = 0.005 per pixel. That is why zero, negative and
    // infinite sizes are refused.
    return Num(w[at + 3], f.size) && f.size > 0 && std::isfinite(f.size);
  }

  // Reads three numbers from w[at] on and a whole number of flags after them, 0 when it is left
  // out. On false, p may be partly filled.
  bool Point3(const std::vector<std::string>& w, size_t at, double p[3], int& flags) {
    if (w.size() < at + 3) return false;
    for (int i = 0; i < 3; ++i)
      if (!Num(w[at + i], p[i])) return false;
    long f = 0;
    if (w.size() > at + 3 && !Int(w[at + 3], f)) return false;
    flags = int(f);
    return true;
  }

  // Whether the server a tool, command or ptype line names is one of the library's, of the
  // line's class. Otherwise the script's error: the plug-in is not called.
  bool Serves(const std::string& line, const std::string& name, const char* cls, std::string& err) const {
    // Every message begins with the line's verb and the quoted name, such as: tool "Bevel": the
    // plug-in is unloaded. The unloaded state is tested first, since the server table is empty by
    // then and the message would speak of an unknown name instead.
    const std::string head = line + " \"" + name + "\": ";
    if (unloaded) return err = head + "the plug-in is unloaded", false;
    const memhost::Server* s = module.Find(name.c_str());
    if (!s || !s->activate) return err = head + "the library has no server of that name", false;
    if (s->className != cls) return err = head + "a " + s->className + " server, not a " + cls, false;
    return true;
  }

  // Runs one line; false with a message on a line it cannot read.
  bool Run(const std::vector<std::string>& w, std::string& err) {
    // The line must have at least one word; main skips empty and comment lines before it calls
    // this.
    const std::string& c = w[0];
    // Scratch shared by the whole chain below. A condition that fails may already have written n,
    // so a branch may use it only after its own condition or body has read it.
    long n = 0;
    if (c == "list") {
      List();
    } else if (c == "layers" && w.size() >= 2 && Int(w[1], n)) {
      if (n < 1 || n > kMaxLayer) return err = "layers COUNT: COUNT from 1 to " + std::to_string(kMaxLayer), false;
      std::vector<int> fg, bg;
      // Two variables hold the reader's state: into is the list that bare numbers join, and
      // primary is -1 between the word primary and its number. For "layers 3 fg 1 2 bg 3 primary
      // 1" this gives fg {1, 2}, bg {3} and primary 1. A number right after COUNT, or a second one
      // after primary, belongs to no list and is an error.
      int primary = 0;
      std::vector<int>* into = nullptr;
      for (size_t i = 2; i < w.size(); ++i) {
        long v;
        if (w[i] == "fg") into = &fg;
        else if (w[i] == "bg") into = &bg;
        else if (w[i] == "primary") into = nullptr, primary = -1;
        else if (Int(w[i], v) && v > 0 && v <= kMaxLayer) {
          if (primary == -1) primary = int(v);
          else if (into) into->push_back(int(v));
          else return err = "a layer number outside fg, bg or primary", false;
        } else return err = "bad layers word " + w[i], false;
      }
      // A primary that was not given, or whose number is missing, is passed on as 0.
      host.SetLayers(int(n), fg, bg, primary < 0 ? 0 : primary);
    } else if (c == "surface" && w.size() == 2) {
      // A name longer than the host's buffer is cut to fit; snprintf ends it with a zero either
      // way.
      std::snprintf(host.surfaceBuf, sizeof host.surfaceBuf, "%s", w[1].c_str());
    } else if (c == "texture" && w.size() == 2) {
      host.textureMap = w[1];
    } else if (c == "uv" && w.size() == 4) {
      double uv[2];
      // The test for an empty list comes first because back() below needs at least one seeded
      // point.
      if (seeded.empty() || !Num(w[2], uv[0]) || !Num(w[3], uv[1])) return err = "uv MAP U V after a point", false;
      host.SetValue(seeded.back(), host.AddVMap(HS_TXUV, w[1].c_str(), 2), {float(uv[0]), float(uv[1])});
    } else if (c == "point") {
      double p[3];
      int f;
      if (!Point3(w, 1, p, f)) return err = "point X Y Z", false;
      seeded.push_back(host.AddPoint(p[0], p[1], p[2]));
    } else if (c == "command" && w.size() >= 2) {
      long v = HS_COMMAND_VERSION;
      if (w.size() > 2 && !Int(w[2], v)) return err = "bad version", false;
      if (!Serves(c, w[1], HS_CLASS_COMMAND, err)) return false;
      // The result is printed, not judged: a command that reports an error does not stop the
      // script, so a session can record that outcome.
      out << "command \"" << w[1] << "\" -> " << host.RunCommand(module, w[1].c_str(), int(v)) << "\n";
    } else if (c == "ptype" && w.size() == 3 && w[2] == "off") {
      // This branch has to stand before the general ptype one, which would take the word off for a
      // version and refuse the line.
      if (!host.ptypes->Deactivate(w[1].c_str())) return err = "ptype NAME off: NAME an active polygon handler", false;
      out << "ptype \"" << w[1] << "\" off\n";
    } else if (c == "ptype" && (w.size() == 2 || w.size() == 3)) {
      long v = HS_PTYPE_VERSION;
      if (w.size() > 2 && !Int(w[2], v)) return err = "bad version", false;
      if (!Serves(c, w[1], HS_CLASS_PTYPE, err)) return false;
      out << "ptype \"" << w[1] << "\"" << (w.size() > 2 ? " " + w[2] : "") << " -> "
          << host.ptypes->Activate(module, w[1].c_str(), int(v)) << "\n";
    } else if (c == "polygon" && w.size() >= 3 && w[2] == "at") {
      uint32_t type;
      std::vector<st_GCoreVertex*> pts;
      const char* surface = nullptr;
      size_t i = 3;
      for (; i < w.size() && w[i] != "surface"; ++i) {
        // Zero is no point, and the count is checked against the list in both directions. With
        // five points seeded, 1 is seeded[0], 5 is seeded[4], -1 is seeded[4] and -5 is seeded[0].
        if (!Int(w[i], n) || n == 0 || size_t(n < 0 ? -n : n) > seeded.size())
          return err = "polygon TYPE at N..: N a seeded point, from 1 or back from -1", false;
        // The same point may be named more than once. A face with a hole needs that: its outline
        // runs to the hole and back between the same two points, and WritePicture leaves this
        // bridge undrawn.
        pts.push_back(n > 0 ? seeded[size_t(n - 1)] : seeded[seeded.size() - size_t(-n)]);
      }
      if (i < w.size()) {
        if (i + 2 != w.size()) return err = "polygon TYPE at N.. surface SURFACE", false;
        surface = w[i + 1].c_str();
      }
      // All checks come before AddPolygon, so a line that fails leaves both the scene and
      // lastPolygon as they were.
      if (!Id4(w[1], type) || pts.empty()) return err = "polygon TYPE at N..: TYPE four letters, a point", false;
      lastPolygon = host.AddPolygon(type, pts, surface);
    } else if (c == "polygon" && (w.size() == 3 || w.size() == 4)) {
      uint32_t type;
      if (!Id4(w[1], type) || !Int(w[2], n) || n < 1 || size_t(n) > seeded.size())
        return err = "polygon TYPE COUNT [SURFACE]: TYPE four letters, COUNT seeded points", false;
      // The last COUNT points in the order they were seeded: after A B C D, a COUNT of 3 takes B C
      // D. The order counts, as WritePicture derives from it which side of a face is its front.
      std::vector<st_GCoreVertex*> pts(seeded.end() - n, seeded.end());
      lastPolygon = host.AddPolygon(type, pts, w.size() == 4 ? w[3].c_str() : nullptr);
    } else if (c == "tag" && w.size() == 3) {
      uint32_t tag;
      if (!lastPolygon || !Id4(w[1], tag)) return err = "tag TAG TEXT after a polygon", false;
      host.SetTag(lastPolygon, tag, w[2].c_str());
    } else if (c == "select" && w.size() == 1) {
      if (!lastPolygon) return err = "select after a polygon", false;
      host.SelectPolygon(lastPolygon, true);
    } else if (c == "select") {
      memhost::Object& o = host.object();
      const bool all = w.size() == 2 && w[1] == "all", none = w.size() == 2 && w[1] == "none";
      // The script counts layers from 1 while Polygon::layer counts from 0, hence the n - 1 in the
      // loop below.
      const bool layer = w.size() == 3 && w[1] == "layer" && Int(w[2], n) && n >= 1 && size_t(n) <= o.layers.size();
      if (!all && !none && !layer)
        return err = "select [all | none | layer N]: N a layer of the object, from 1", false;
      for (memhost::Polygon& p : o.polygons) {
        // Deleted polygons and those whose layer is not in the object are passed over; the check
        // also guards the index into layers on the next line.
        if (!p.alive || p.layer < 0 || size_t(p.layer) >= o.layers.size()) continue;
        // A named layer is taken whether it is in the foreground or not, while all and none keep
        // to the foreground. Only none clears; the other two add to what is already selected.
        if (layer ? p.layer == n - 1 : o.layers[size_t(p.layer)].fg) host.SelectPolygon(p.id, !none);
      }
    } else if (c == "display" && w.size() == 1) {
      if (!lastPolygon) return err = "display after a polygon", false;
      PrintCalls(out, "display", host.ptypes->Display(lastPolygon));
    } else if (c == "tool" && w.size() >= 2) {
      long v = HS_TOOL_VERSION;
      if (w.size() > 2 && !Int(w[2], v)) return err = "bad version", false;
      if (!Serves(c, w[1], HS_CLASS_TOOL, err)) return false;
      // Emptied before the new session is made: a plain assignment would first build the new tool
      // while the old one still exists, and two tools would work on the scene at once.
      tool.reset();
      tool = std::make_unique<memhost::ToolSession>(host, module, w[1].c_str(), int(v));
      tool->view = view;
      out << "tool \"" << w[1] << "\" -> " << tool->activateResult << "\n";
    } else if (c == "view" && w.size() >= 2) {
      double px = 0.01;
      if (w[1] == "perspective") {
        double v[7];
        if (w.size() != 9) return err = "view perspective EX EY EZ TX TY TZ FOCAL", false;
        for (int i = 0; i < 7; ++i)
          if (!Num(w[2 + i], v[i])) return err = "bad number " + w[2 + i], false;
        // The seven numbers are the eye at v[0], the target at v[3] and the focal length at v[6].
        view = memhost::View::Perspective(v, v + 3, v[6]);
        // Framing applies to axis views alone, so one left from an earlier view line is dropped
        // here.
        framing = {};
      } else {
        int axis = w[1] == "side" ? 0 : w[1] == "top" ? 1 : w[1] == "front" ? 2 : -1;
        // The pixel size comes first when the words after the axis are one more than a framing's.
        const size_t t = w.size() - 2;
        // A framing takes 0, 1 or 4 words, so with a pixel size before it there are 1, 2 or 5.
        // Only a single word is open to doubt, and there fit decides. In "view top 0.02 fit" t is
        // 2 and 0.02 is the pixel size; in "view top 0 0 0 2" t is 4 and all of it is the framing.
        const bool pixel = t == 2 || t == 5 || (t == 1 && w[2] != "fit");
        if (axis < 0 || (pixel && !(Num(w[2], px) && px > 0)) || !Frame(w, pixel ? 3 : 2, framing))
          return err = "view top|front|side [PIXEL] [fit | CX CY CZ SIZE]", false;
        view = memhost::View::Axis(axis, px);
      }
      if (tool) tool->view = view;
    } else if (c == "grid" && w.size() == 2) {
      // The step belongs to the current View, and a later view line replaces that as a whole, so
      // grid goes after view. With a step of 0 or less the picture's grid picks its own.
      if (!Num(w[1], view.grid)) return err = "bad grid", false;
      if (tool) tool->view.grid = view.grid;
    } else if (c == "drawn" && w.size() == 1) {
      if (!tool) return err = "drawn while a tool runs", false;
      PrintCalls(out, "drawn", tool->lastDraw);
    } else if (!tool && (c == "panel" || c == "down" || c == "drag" || c == "up" || c == "move" ||
                         c == "event" || c == "set" || c == "button" || c == "end" || c == "handle")) {
      // Tested once for all verbs that need a tool, so the branches below can use the pointer
      // without a check. A new verb of this kind has to be added to the condition.
      return err = "no tool", false;
    } else if (c == "panel") {
      out << "panel " << (tool->Panel() ? "open" : "none") << "\n";
    } else if (c == "down" || c == "drag" || c == "up" || c == "move") {
      double p[3];
      int f = 0;
      if (!Point3(w, 1, p, f)) return err = c + " X Y Z [FLAGS]", false;
      if (c == "down") tool->Down(p, f);
      else if (c == "drag") tool->Drag(p, f);
      else if (c == "up") tool->Up(p, f);
      else tool->Move(p, f);
    } else if (c == "handle" && w.size() == 2 && Int(w[1], n)) {
      if (n < 0 || n > INT_MAX) return err = "handle INDEX: INDEX 0 or more", false;
      tool->handleIndex = int(n);
    } else if (c == "event" && w.size() == 2 && Int(w[1], n)) {
      tool->Event(int(n));
    } else if (c == "set" && w.size() == 4 && Int(w[1], n)) {
      memhost::XPanel* p = tool->Panel();
      if (!p) return err = "the tool has no panel", false;
      int rc = 0;
      double d = 0;
      long i = 0;
      // An int or a float must parse in full; a string needs no parsing. Just the variable of the
      // kind given is filled, and the other stays 0.
      if (!(w[2] == "int" && Int(w[3], i)) && !(w[2] == "float" && Num(w[3], d)) && w[2] != "string")
        return err = "set ID int|float|string VALUE", false;
      // Checked before any setter is called, so a value the control cannot take ends the script
      // and never reaches the plug-in.
      if (!Typed(*p, (unsigned long)n, w[1], w[2], i, d, err)) return false;
      if (w[2] == "int") rc = p->SetInt(n, int(i));
      else if (w[2] == "float") rc = p->SetFloat(n, d);
      else rc = p->SetString(n, w[3]);
      out << "set " << w[1] << " -> " << rc << "\n";
    } else if (c == "button" && w.size() == 2 && Int(w[1], n)) {
      memhost::XPanel* p = tool->Panel();
      if (!p) return err = "the tool has no panel", false;
      const memhost::XPControlRow* row = p->Control((unsigned long)n);
      if (!row) return err = "no control " + w[1] + " in the panel", false;
      if (row->ctrlClass != "vButton") return err = "control " + w[1] + " is not a button", false;
      const auto pressed = p->buttons.find((unsigned long)n);
      // The entry may be there with an empty callback, so both are tested before the button is
      // pressed.
      if (pressed == p->buttons.end() || !pressed->second) return err = "button " + w[1] + " has no callback", false;
      p->Button(n);
    } else if (c == "end" && w.size() == 2 && (w[1] == "keep" || w[1] == "discard")) {
      tool->End(w[1] == "keep");
      // Dropping the session makes later mouse, panel and event lines fail with "no tool" until
      // another tool line.
      tool.reset();
    } else if (c == "answer" && w.size() >= 2) {
      // Answers are queued for dialogs still to come, so they stand before the line that raises
      // the dialog. file and cancel share one queue, text and panel another; the order of the
      // lines within a queue matters.
      double rgb[3];
      if (w[1] == "okcancel" && w.size() == 3 && Int(w[2], n)) host.okCancelAnswers.push_back(int(n));
      else if (w[1] == "file" && w.size() == 3)
        host.fileAnswers.push_back(w[2].empty() || w[2][0] == '/' ? w[2] : host.home + "/" + w[2]);
      else if (w[1] == "cancel" && w.size() == 2) host.fileAnswers.push_back(std::nullopt);
      else if (w[1] == "text" && w.size() == 3)
        host.postScripts.push_back([text = w[2]](memhost::XPanel& form) {
          // 0 is also what "answer panel cancel" returns and 1 what ok returns, so a form without
          // controls counts as cancelled. The text goes into the first control.
          if (form.controls.empty()) return 0;
          form.SetString(form.controls.front().id, text);
          return 1;
        });
      else if (w[1] == "panel" && w.size() >= 3 && (w[2] == "ok" || w[2] == "cancel") && (w.size() - 3) % 3 == 0) {
        // All triples are read before anything is queued. "answer panel ok 3 int 5 4 string a" has
        // nine words, and the six after ok make two entries.
        std::vector<PanelEntry> entries;
        for (size_t k = 3; k < w.size(); k += 3) {
          PanelEntry e;
          long id;
          if (!Int(w[k], id) || !ParsePanelEntry(w[k + 1], w[k + 2], e)) return err = kAnswerPanel, false;
          e.id = (unsigned long)id;
          e.idText = w[k];
          entries.push_back(e);
        }
        // The panel is known only when the plug-in posts it: a value it cannot take is the
        // script's error of this line, told when the line that posted the panel ends.
        host.postScripts.push_back([this, entries, line = lineNo, answer = w[2] == "ok" ? 1 : 0](memhost::XPanel& form) {
          // Values are typed one after another, since the change fired by one may alter what the
          // panel offers for the next; each is therefore checked just before it is set.
          for (const PanelEntry& e : entries) {
            std::string why;
            if (!Typed(form, e.id, e.idText, e.kind, e.i, e.d, why)) {
              // The error cannot be returned from here, as the plug-in's call stands between this
              // function and Run. The line number was captured when the answer was read, because
              // lineNo has moved on by now.
              if (lateError.empty()) lateError = "the answer panel of line " + std::to_string(line) + ": " + why;
              return 0;
            }
            if (e.kind == "int") form.SetInt(e.id, int(e.i));
            else if (e.kind == "float") form.SetFloat(e.id, e.d);
            else form.SetString(e.id, e.s);
          }
          return answer;
        });
      } else if (w[1] == "panel") return err = kAnswerPanel, false;
      else if (w[1] == "color" && w.size() == 5 && Num(w[2], rgb[0]) && Num(w[3], rgb[1]) && Num(w[4], rgb[2]))
        host.colorAnswers.push_back(std::array<float, 3>{float(rgb[0]), float(rgb[1]), float(rgb[2])});
      else return err = "answer okcancel N | file PATH | cancel | color R G B | text NAME | panel ...", false;
    } else if (c == "copy" && w.size() == 3) {
      if (scriptDir.empty()) return err = "copy needs a script file, not standard input", false;
      std::filesystem::path to;
      if (!InHome(w[2], to)) return err = "copy FILE PATH: PATH relative to HOME, without \"..\"", false;
      const std::filesystem::path from = w[1].empty() || w[1][0] == '/' ? w[1] : scriptDir + "/" + w[1];
      std::error_code ec;
      // create_directories returns false when the folders are already there, so only ec tells a
      // failure. The overloads with an error code report failures as a script error instead of
      // throwing.
      std::filesystem::create_directories(to.parent_path(), ec);
      if (ec || !std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing, ec) || ec)
        return err = "cannot copy " + from.string() + " to " + w[2], false;
    } else if (c == "print" && w.size() == 2) {
      std::filesystem::path at;
      if (!InHome(w[1], at)) return err = "print PATH: PATH relative to HOME, without \"..\"", false;
      std::ifstream f(at, std::ios::binary);
      if (!f) return err = "cannot read " + w[1], false;
      std::stringstream text;
      text << f.rdbuf();
      std::string body = text.str();
      body = HomeShown(body);
      // A file that does not end in a line break gets one, so that the closing "end of file"
      // begins its own line. An empty file adds nothing between the two lines.
      if (!body.empty() && body.back() != '\n') body += '\n';
      out << "file \"" << w[1] << "\"\n" << body << "end of file\n";
    } else if (c == "await" && w.size() == 2) {
      std::filesystem::path at;
      if (!InHome(w[1], at)) return err = "await PATH: PATH relative to HOME, without \"..\"", false;
      std::error_code ec;
      // 1000 turns of 10 ms make the 10 seconds. The path is looked up before each pause, so a
      // file already there costs no wait.
      for (int i = 0; i < 1000 && !std::filesystem::exists(at, ec); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      if (!std::filesystem::exists(at, ec)) return err = "no file " + w[1] + " within 10 seconds", false;
    } else if (c == "unload" && w.size() == 1) {
      if (unloaded) return err = "unload: the plug-in is unloaded already", false;
      // The order from here on matters: first the tool, then the polygon handlers, then the
      // library whose code both of them run.
      tool.reset();
      // The handlers are freed through the library, so they go before it.
      while (!host.ptypes->entries.empty()) {
        // A copy, because Deactivate takes the entry out of the list and a reference into it would
        // dangle. The loop ends only because each call removes an entry.
        const std::string server = host.ptypes->entries.front().server;
        host.ptypes->Deactivate(server.c_str());
      }
      module.Close();
      // The table's functions lived in the library that is gone.
      module.servers.clear();
      unloaded = true;
      out << "unload\n";
    } else if (c == "saved" && w.size() == 1) {
      for (const memhost::SavedObject& o : host.saved)
        out << "saved \"" << HomeShown(o.path) << "\"\n" << o.dump;
    } else if (c == "object" && w.size() == 2) {
      if (!Int(w[1], n) || n < 1 || size_t(n) > host.objects.size())
        return err = "object N: N an object made so far, from 1 to " + std::to_string(host.objects.size()), false;
      // Only the host's current object changes; seeded and lastPolygon still hold what earlier
      // lines made.
      host.currentObject = size_t(n - 1);
    } else if (c == "evaluate" && w.size() == 2) {
      out << "evaluate \"" << w[1] << "\" -> " << host.Evaluate(w[1].c_str()) << "\n";
    } else if (c == "render" && w.size() >= 2) {
      memhost::PictureRequest r;
      // The request starts as a copy of the session's view and framing, so whatever this line
      // names holds for one picture only.
      r.view = view;
      r.framing = framing;
      size_t i = 2;
      const int axis = i < w.size() ? (w[i] == "side" ? 0 : w[i] == "top" ? 1 : w[i] == "front" ? 2 : -1) : -1;
      long wd, ht;
      // The picture's size closes the line when the words after the name are two more than a
      // view and its framing take (none, one or four after an axis; none or "fit" alone).
      size_t end = w.size();
      const size_t t = end - i - (axis >= 0 ? 1 : 0);
      // An axis takes 0, 1 or 4 framing words, so with W H there are 2, 3 or 6; without an axis
      // there is nothing or fit, so 2 or 3. In "render a top fit 640 480" t is 6 - 2 - 1 = 3: the
      // size is taken off, end becomes 4, and fit is left as the framing.
      const bool sized = axis >= 0 ? (t == 2 || t == 3 || t == 6) : (t == 2 || t == 3);
      if (sized && end >= i + 2) {
        if (!Int(w[end - 2], wd) || !Int(w[end - 1], ht))
          return err = "render NAME [top|front|side [fit | CX CY CZ SIZE] | fit] [W H]: W H whole numbers", false;
        r.width = int(wd), r.height = int(ht), end -= 2;
      }
      // The name must not hold a slash, so the picture lands directly in pictureDir.
      bool ok = w[1].find('/') == std::string::npos && !w[1].empty();
      if (axis >= 0) {
        // An axis named here keeps the current pixel size, unless the current view is a
        // perspective, in which case 0.01 is used. The grid step of a grid line is not carried
        // over to this new View.
        r.view = memhost::View::Axis(axis, view.portAxis == HS_PORT_PERSPECTIVE ? 0.01 : view.pixel);
        // Frame wants its words to reach the end of the list exactly, so it gets a copy without
        // the size.
        const std::vector<std::string> frame(w.begin(), w.begin() + long(end));
        ok = ok && Frame(frame, i + 1, r.framing);
      } else if (end == i + 1 && w[i] == "fit") {
        r.fit = true;
      } else {
        // Neither an axis nor fit: no word may be left over, which catches a misspelt view name.
        ok = ok && end == i;
      }
      if (!ok) return err = "render NAME [top|front|side [fit | CX CY CZ SIZE] | fit] [W H]: NAME without a folder", false;
      const std::string name = w[1] + ".png";
      // The picture's size is checked in there, and its message becomes this line's script error;
      // an empty text means the picture was written.
      err = memhost::WritePicture(host, r, pictureDir + "/" + name);
      if (!err.empty()) return false;
      out << "render \"" << name << "\" " << r.width << "x" << r.height << "\n";
    } else if (c == "dump" && w.size() == 1) {
      out << host.Dump();
    } else if (c == "notes" && w.size() == 1) {
      for (auto& note : host.notes) out << (note.failure ? "failure: " : "note: ") << note.text << "\n";
    } else if (c == "messages" && w.size() == 1) {
      for (auto& m : host.messages) {
        out << "message " << m.kind;
        if (m.kind == "okCancel") out << " " << Quoted(m.title);
        out << " " << Quoted(m.line1) << " " << Quoted(m.line2);
        if (m.kind == "okCancel") out << " -> " << m.answer;
        out << "\n";
      }
    } else {
      // A known verb also ends up here when its number of words, or a number its condition reads,
      // does not fit.
      return err = "cannot read this line", false;
    }
    return true;
  }
};

}  // namespace

// Runs one session into a buffer, then prints, saves and compares that text. The exit code is 0
// when all went well, 1 when the plug-in misused the host or the output differs from the expected
// file, and 2 for bad arguments, a library or script that cannot be opened, a script error or an
// output file that cannot be written.
int main(int argc, char** argv) {
  std::string library, script, expect, outFile, pictureDir = ".";
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--expect" && i + 1 < argc) expect = argv[++i];
    else if (a == "--out" && i + 1 < argc) outFile = argv[++i];
    else if (a == "--pictures" && i + 1 < argc) pictureDir = argv[++i];
    else if (a == "--help") {
      std::cout << "memhost_run LIBRARY [SCRIPT|-] [--expect FILE] [--out FILE] [--pictures DIR]\n" << kHelp;
      return 0;
    } else if (library.empty()) library = a;
    else if (script.empty()) script = a;
    else {
      std::cerr << "memhost_run: too many arguments\n";
      return 2;
    }
  }
  if (library.empty()) {
    std::cerr << "memhost_run LIBRARY [SCRIPT|-] [--expect FILE] [--out FILE] [--pictures DIR]\n" << kHelp;
    return 2;
  }
  // Collected and not printed at once, because the same text is also written to --out and compared
  // with --expect. The early returns below leave it unprinted.
  std::ostringstream printed;
  int rc = 0;
  std::error_code ec;
  // Kept so that the folder can be restored after the script: relative --out and --expect paths
  // are opened only then.
  const std::filesystem::path startDir = std::filesystem::current_path(ec);
  {
    Session s(printed);
    s.pictureDir = std::filesystem::absolute(pictureDir, ec).string();
    if (!s.module.Open(library.c_str())) {
      std::cerr << "memhost_run: " << library << ": " << s.module.error << "\n";
      return 2;
    }
    // A host activates the plug-in's polygon types when it loads it.
    s.host.ptypes->ActivateAll(s.module);
    if (script.empty()) {
      s.List();
    } else {
      std::ifstream file;
      // Both the file and this pointer live outside the if below, so the stream stays open for the
      // whole reading loop.
      std::istream* in = &std::cin;
      if (script != "-") {
        file.open(script);
        if (!file) {
          std::cerr << "memhost_run: cannot read " << script << "\n";
          return 2;
        }
        in = &file;
        const size_t slash = script.find_last_of('/');
        s.scriptDir = std::filesystem::absolute(slash == std::string::npos ? "." : script.substr(0, slash), ec).string();
      }
      // Exports land in HOME and reads take the files copied there; a program the plug-in
      // launches (a web page's opener) is looked up in HOME's "bin" first, so that a session
      // can put a stand-in there and never starts the machine's own.
      const char* oldPath = std::getenv("PATH");
      // Copied, because the text getenv points to may change with the setenv below.
      const std::string keptPath = oldPath ? oldPath : "";
      if (!s.host.home.empty()) {
        std::filesystem::current_path(s.host.home, ec);
        // With a PATH of /usr/bin this gives HOME/bin:/usr/bin. Without one the colon is left out
        // too, since an empty entry in PATH stands for the current folder.
        setenv("PATH", (s.host.home + "/bin" + (oldPath ? ":" + keptPath : "")).c_str(), 1);
      }
      std::string line;
      int lineNo = 0;
      while (std::getline(*in, line)) {
        ++lineNo;
        // Set before the line runs, since an answer panel line stores this number for a message
        // that may come many lines later.
        s.lineNo = lineNo;
        bool ok;
        auto words = Split(line, ok);
        // The message for a failed Split, where Run is not called; Run puts its own text in its
        // place when it fails.
        std::string err = "unmatched quote";
        if (ok && words.empty()) continue;
        // The order counts: Run is called only for a line that was split in full, and lateError is
        // read after it, when the plug-in's work for the line is done.
        if (!ok || !s.Run(words, err) || !s.lateError.empty()) {
          std::cerr << script << ":" << lineNo << ": " << (s.lateError.empty() ? err : s.lateError) << "\n";
          // The first bad line ends the script, but the scene up to there is still dumped and
          // printed below.
          rc = 2;
          break;
        }
      }
      // A tool the script left running is closed before the dump, so the printed scene is the one
      // after the tool has gone.
      s.tool.reset();
      printed << s.host.Dump();
      std::filesystem::current_path(startDir, ec);
      if (oldPath) setenv("PATH", keptPath.c_str(), 1);
      else unsetenv("PATH");
    }
    // Asked for after the script and the last dump, so that misuse in any line and in the tool's
    // closing is included.
    std::string failures = s.host.Failures();
    if (!failures.empty()) {
      std::cerr << "memhost_run: the plug-in misused the host:\n" << failures;
      // A script error's 2 is kept; misuse gives 1 only where nothing else went wrong.
      if (rc == 0) rc = 1;
    }
  }
  std::cout << printed.str();
  // Written before the comparison, so when the output differs from the expected file the new text
  // is already on disk to compare or to take over.
  if (!outFile.empty()) {
    std::ofstream o(outFile);
    o << printed.str();
    if (!o) {
      std::cerr << "memhost_run: cannot write " << outFile << "\n";
      return 2;
    }
  }
  if (!expect.empty()) {
    std::ifstream e(expect);
    std::stringstream want;
    want << e.rdbuf();
    // The two texts must agree byte for byte, line ends included. An expected file that cannot be
    // opened counts as a difference.
    if (!e || want.str() != printed.str()) {
      std::cerr << "memhost_run: the session's output differs from " << expect << "\n";
      return 1;
    }
  }
  return rc;
}
