/*
 * Reads and writes numbers and length-prefixed strings as lines of text through an open FILE. The
 * plain number readers fail without a file or at the end of input, while the checked ones also
 * refuse values that do not convert or lie out of range. Decimal marks follow the thread's locale,
 * so a CNumericLocale has to live around the calls for files to keep the C form.
 */
#include "foundation/text/BFile.h"

#include <locale.h>

#include <climits>
#include <cmath>
#include <cstdlib>

int BFile::WriteDBLuni(double v) { return WFPrintf(file, "%lf\n", v); }

int BFile::WriteXYZ(double x, double y, double z) { return WFPrintf(file, "%lf %lf %lf\n", x, y, z); }

int BFile::WriteSTR(DynamicString<char> const& s) {
  // The blank after 0 is required: ReadSTR expects one behind each length.
  if (s.Count() <= 0) return WFPrintf(file, "0 \n");
  return WFPrintf(file, "%d %s\n", int(strlen(s.Text())), s.Text());
}

bool BFile::ReadDBLuni(double& v) { return ReadNumbers(&v, 1); }

bool BFile::ReadNumbers(double* c, int n) {
  if (!file) return false;
  int r;
  if (n == 1) r = WFScanf(file, "%lf\n", &c[0]);
  else if (n == 2) r = WFScanf(file, "%lf %lf\n", &c[0], &c[1]);
  else r = WFScanf(file, "%lf %lf %lf\n", &c[0], &c[1], &c[2]);
  // A line that does not convert gives 0, not EOF, so it counts as read and leaves c as it was.
  return r != EOF;
}

bool BFile::ReadSTR(DynamicString<char>& s) {
  if (!file) return false;
  int n = 0;
  if (WFScanf(file, "%d", &n) != 1) return false;
  // Exactly one blank separates the length from the text, so a text that begins with
  // white space comes back whole.
  if (fgetc(file) != ' ') return false;
  if (n < 0) return false;
  // A length beyond the bytes left cannot be honest: refuse it before allocating.
  long pos = ftell(file);
  if (pos < 0 || fseek(file, 0, SEEK_END) != 0) return false;
  long end = ftell(file);
  if (end < 0 || fseek(file, pos, SEEK_SET) != 0) return false;
  // For "3 abc" and a line end, pos is 2 and end is 6: four bytes remain, so 3 is accepted.
  if ((long long)n > (long long)(end - pos)) return false;
  if (n > 0) {
    char* buf = static_cast<char*>(malloc(size_t(n)));
    if (!buf) return false;
    if (fread(buf, 1, size_t(n), file) != size_t(n)) {
      free(buf);
      return false;
    }
    if (s.Count() <= 0) {
      s.SetString(buf, n);
    } else {
      if (!s.str.ReAllocMem(s.Count() + n)) return false;
      // Appends over the old terminator: "ab" has count 3, so three new bytes start at index 2 and
      // the terminator goes to index 5.
      memcpy(s.str.items + s.Count() - 1, buf, size_t(n));
      s.str.count += n;
      s.str.items[s.str.count - 1] = 0;
    }
    free(buf);
  }
  int c = fgetc(file);
  if (c != '\n' && c != EOF) ungetc(c, file);
  return true;
}

bool BFile::ReadIntChecked(int& v) {
  if (!file) return false;
  long long x = 0;
  // Read wider than int, so a value outside it is seen instead of converted undefined.
  if (WFScanf(file, "%lld\n", &x) != 1 || x < INT_MIN || x > INT_MAX) return false;
  v = int(x);
  return true;
}

bool BFile::ReadRealsChecked(double* c, int n) {
  if (!file || n < 1 || n > 4) return false;
  int r = 0;
  if (n == 1) r = WFScanf(file, "%lf\n", &c[0]);
  else if (n == 2) r = WFScanf(file, "%lf %lf\n", &c[0], &c[1]);
  else if (n == 3) r = WFScanf(file, "%lf %lf %lf\n", &c[0], &c[1], &c[2]);
  else r = WFScanf(file, "%lf %lf %lf %lf\n", &c[0], &c[1], &c[2], &c[3]);
  if (r != n) return false;
  for (int k = 0; k < n; ++k)
    if (!std::isfinite(c[k])) return false;
  return true;
}

CNumericLocale::CNumericLocale() {
  locale_t l = newlocale(LC_NUMERIC_MASK, "C", locale_t(0));
  if (!l) return;
  c = l;
  previous = uselocale(l);
}

CNumericLocale::~CNumericLocale() {
  if (!c) return;
  // The previous locale goes back first, since freeing one still in use is undefined.
  uselocale(locale_t(previous));
  freelocale(locale_t(c));
}
