/*
 * Serves messages, dialogs and version queries from the host's global services, which are looked
 * up by name through globalm at the moment of each request. Without globalm or the wanted service
 * a message is dropped and a dialog answers null, false or zeros. The file and folder dialogs
 * share FileRequest. Version, build and product info are cut from one product value, and the build
 * also shifts the installation number that names the options file.
 */
#include "host/LwSysIO.h"

#include <cstdint>
#include <cstring>

#include "host/LwGlobal.h"

#include "hostsdk/globals.h"
#include "hostsdk/xpanel.h"

SObject<LwSysIO> sys;

namespace {

constexpr int REQUEST_BUF = 260;
constexpr char const* OK_CANCEL_TITLE = "KELBO";
constexpr char const* TOO_LONG_NAME = "Too long name!";
constexpr unsigned long STRING_ID = 0x8000;

void* Global(char const* name) { return globalm ? globalm(name, 0) : nullptr; }

// The host hands over the number itself in place of an address, so the pointer is converted and
// must not be followed. A missing service gives 0.
uint32_t ProductValue() {
  return uint32_t(uintptr_t(Global(HS_GLOBAL_PRODUCT)));
}

}  // namespace

LwSysIO::~LwSysIO() {}

void LwSysIO::MessageInfo(char const* text1, char const* text2) {
  if (auto* m = static_cast<st_LWMessageFuncs*>(Global(HS_GLOBAL_MESSAGE))) m->info(text1, text2);
}

void LwSysIO::MessageWarning(char const* text1, char const* text2) {
  if (auto* m = static_cast<st_LWMessageFuncs*>(Global(HS_GLOBAL_MESSAGE))) m->warning(text1, text2);
}

void LwSysIO::MessageError(char const* text1, char const* text2) {
  if (auto* m = static_cast<st_LWMessageFuncs*>(Global(HS_GLOBAL_MESSAGE))) m->error(text1, text2);
}

int LwSysIO::MessageOkCancel(char const* text1, char const* text2) {
  if (auto* m = static_cast<st_LWMessageFuncs*>(Global(HS_GLOBAL_MESSAGE)))
    return m->okCancel(OK_CANCEL_TITLE, text1, text2);
  return 0;
}

// An accepted text sits in one static buffer, so the returned pointer holds its text only until
// the next accepted entry; a cancelled or too long entry leaves the buffer as it was.
char const* LwSysIO::GetStringDialog(char const* text) {
  auto* xp = static_cast<st_LWXPanelFuncs*>(Global(HS_GLOBAL_XPANEL));
  if (!xp) return nullptr;
  // The row with id 0 ends each list.
  static st_XPControl const controls[] = {{STRING_ID, "Enter Name", "string"}, {0, nullptr, nullptr}};
  static st_XPData const data[] = {{STRING_ID, "Enter Name", "string"}, {0, nullptr, nullptr}};
  LWXPanelID panel = xp->create(HS_XPANEL_FORM, controls);
  if (!panel) return nullptr;
  xp->describe(panel, data, nullptr, nullptr);
  xp->formSet(panel, STRING_ID, const_cast<char*>(text ? text : ""));
  // The panel goes before returning, so the answer is kept here.
  static DynamicString<char> answer;
  bool ok = xp->post(panel) != 0;
  char const* entered = ok ? static_cast<char const*>(xp->formGet(panel, STRING_ID)) : nullptr;
  // The length leaves out the end mark: 260 characters pass, 261 are refused. The error is shown
  // only after the panel is destroyed.
  bool tooLong = entered && strlen(entered) >= 261;
  if (entered && !tooLong) answer.SetString(entered);
  xp->destroy(panel);
  if (!entered) return nullptr;
  if (tooLong) {
    MessageError(TOO_LONG_NAME, nullptr);
    return nullptr;
  }
  return answer.Text();
}

// The path is written only on success; a missing service, a non-zero return or a result of 0 or
// less leaves it untouched. The filter's mask goes in as the base name, except for folders, which
// start with an empty one.
bool LwSysIO::FileRequest(int kind, Path<char>& path, char const* title, e_FileFilter filter) {
  auto* f = static_cast<st_LWFileReqFuncs*>(Global(HS_GLOBAL_FILEREQ));
  if (!f) return false;
  char dir[REQUEST_BUF] = {0}, base[REQUEST_BUF] = {0}, full[REQUEST_BUF] = {0};
  if (kind != HS_FREQ_DIRECTORY) {
    strncpy(base, FileFilterToMask(filter), REQUEST_BUF - 1);
  }
  st_FileRequest req{};
  req.kind = kind;
  req.title = title;
  req.fileType = "";
  req.path = dir;
  req.baseName = base;
  req.fullName = full;
  req.bufLen = REQUEST_BUF;
  req.pickName = nullptr;
  if (f->request(HS_FILEREQ_VERSION, &req) != 0 || req.result <= 0) return false;
  // Ends the text even if the host filled the whole buffer.
  full[REQUEST_BUF - 1] = 0;
  path.SetString(full);
  return true;
}

bool LwSysIO::OpenFileDialog(Path<char>& path, char const* title, e_FileFilter filter) {
  return FileRequest(HS_FREQ_LOAD, path, title, filter);
}

bool LwSysIO::SaveFileDialog(Path<char>& path, char const* title, e_FileFilter filter) {
  return FileRequest(HS_FREQ_SAVE, path, title, filter);
}

bool LwSysIO::SelectFolderDialog(Path<char>& path, char const* title) {
  return FileRequest(HS_FREQ_DIRECTORY, path, title, FILE_FILTER_NONE);
}

// The given colour is the picker's starting value. The fourth component comes back as 0 whether or
// not a colour was picked.
ColorVec<float> LwSysIO::ColorDialog(ColorVec<float> const& colour, char const* title) {
  auto* c = static_cast<st_LWColorPickFuncs*>(Global(HS_GLOBAL_COLORPICK));
  if (c) {
    st_ColorPick req{};
    req.title = title;
    req.red = colour.x;
    req.green = colour.y;
    req.blue = colour.z;
    req.data = nullptr;
    req.hotFunc = nullptr;
    if (c->pick(HS_COLORPICK_VERSION, &req) == 0 && req.result > 0)
      return ColorVec<float>(req.red, req.green, req.blue, 0);
  }
  return ColorVec<float>(0, 0, 0, 0);
}

bool LwSysIO::PathToCurrentDLLDir(Path<char>&) { return false; }

// Bits 20 to 23 are the whole part and bits 16 to 19 the tenths: 0x00958ED0 gives 9 and 5, so 9.5.
double LwSysIO::PlatfVersion() {
  uint32_t v = ProductValue();
  int major = int((v >> 20) & 0xF), minor = int((v >> 16) & 0xF);
  return major + minor / 10.0;
}

char const* LwSysIO::PlatfFullName() const { return "LightWave"; }

char const* LwSysIO::PlatfShortName() const { return "LW"; }

uint32_t LwSysIO::ProductInfo() { return ProductValue(); }

int LwSysIO::LocaleInfo() { return int(uintptr_t(Global(HS_GLOBAL_LOCALE))); }

// For 0x00958ED0 the shift and mask leave 0x8ED, which is 2285.
int LwSysIO::LwBuildVersion() { return int((ProductValue() >> 4) & 0xFFF); }

// The 28-bit mask keeps the id non-negative before the shift for old builds: 0x12345 stays 74565
// from build 2285 on and becomes 9029 before it. With no host both values are 0, which gives
// -65536.
int LwSysIO::InstallationNumber() {
  int id = int(uint32_t(uintptr_t(Global(HS_GLOBAL_SYSTEMID))) & 0x0FFFFFFFu);
  if (LwBuildVersion() < 2285) id -= 0x10000;
  return id;
}

// The folder must be set first, as JoinPath appends the file name to it.
void LwSysIO::PathToOptionsCfg(Path<char>& path, bool create) {
  PathToUsersOstrelixPlatfVerDir(path, create);
  DynamicString<char> name;
  name.Printf(64, "options_hw%d.cfg", InstallationNumber());
  path.JoinPath(name.Text());
}

void LwSysIO::PathToLangCfg(Path<char>& path, bool create) {
  PathToUsersOstrelixPlatfVerDir(path, create);
  path.JoinPath("lang.cfg");
}
