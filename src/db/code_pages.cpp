/*
 * Turns a table's language byte into a shared code page and decodes single-byte text with it. The
 * first request for a listed byte runs all 256 byte values through iconv and keeps the result for
 * the life of the process. Decoding is then one array lookup per byte, without iconv or the lock.
 */
#include "db/code_pages.h"

#include <iconv.h>

#include <map>
#include <mutex>

namespace orx {

namespace {

struct Mark {
  unsigned char byte;
  const char* name;  // as iconv knows it
};

// The language bytes of the single-byte code pages FoxPro and dBase write.
constexpr Mark kMarks[] = {
    {0x00, "CP1252"}, {0x01, "CP437"},  {0x02, "CP850"},  {0x03, "CP1252"}, {0x08, "CP865"},
    {0x09, "CP437"},  {0x0A, "CP850"},  {0x0B, "CP437"},  {0x0D, "CP437"},  {0x0E, "CP850"},
    {0x0F, "CP437"},  {0x10, "CP850"},  {0x11, "CP437"},  {0x12, "CP850"},  {0x14, "CP850"},
    {0x15, "CP437"},  {0x16, "CP850"},  {0x17, "CP865"},  {0x18, "CP437"},  {0x19, "CP437"},
    {0x1A, "CP850"},  {0x1B, "CP437"},  {0x1C, "CP863"},  {0x1D, "CP850"},  {0x1F, "CP852"},
    {0x22, "CP852"},  {0x23, "CP852"},  {0x24, "CP860"},  {0x25, "CP850"},  {0x26, "CP866"},
    {0x37, "CP850"},  {0x40, "CP852"},  {0x57, "CP1252"}, {0x58, "CP1252"}, {0x59, "CP1252"},
    {0x64, "CP852"},  {0x65, "CP866"},  {0x66, "CP865"},  {0x67, "CP861"},  {0x6A, "CP737"},
    {0x6B, "CP857"},  {0x7C, "CP874"},  {0x7D, "CP1255"}, {0x7E, "CP1256"}, {0xC8, "CP1250"},
    {0xC9, "CP1251"}, {0xCA, "CP1254"}, {0xCB, "CP1253"},
};

}  // namespace

// A friend of CodePage, so it can fill the private fields before the page is handed out as const.
struct CodePageMaker {
  static std::shared_ptr<const CodePage> make(const Mark& mark) {
    // Naming the byte order keeps iconv from writing a byte order mark, which would take up the
    // first unit of the output.
    iconv_t cd = iconv_open("UTF-16LE", mark.name);
    if (cd == iconv_t(-1)) return nullptr;
    auto page = std::make_shared<CodePage>();
    page->name_ = QString::fromLatin1(mark.name);
    page->unmarked_ = mark.byte == 0x00;
    for (int b = 0; b < 256; ++b) {
      char in = char(b);
      char16_t out[2] = {char16_t(b), 0};
      char* inp = &in;
      char* outp = reinterpret_cast<char*>(out);
      // The output has room for 4 bytes, so exactly one UTF-16 unit leaves 2; no output would
      // leave 4 and a surrogate pair 0.
      size_t in_left = 1, out_left = sizeof out;
      // Puts the descriptor back in its initial state, so a byte that failed cannot affect the
      // next.
      iconv(cd, nullptr, nullptr, nullptr, nullptr);
      // A byte the code page leaves undefined becomes the character of the same number, as
      // Windows reads it.
      if (iconv(cd, &inp, &in_left, &outp, &out_left) == size_t(-1) || out_left != 2)
        out[0] = char16_t(b);
      page->chars_[b] = out[0];
    }
    iconv_close(cd);
    return page;
  }
};

std::shared_ptr<const CodePage> CodePage::of_mark(unsigned char byte) {
  static std::mutex lock;
  // Keyed by byte and not by name: 0x00 and 0x03 share CP1252 but differ in unmarked(). A null
  // page from a failed iconv_open is kept too, so it is not tried again.
  static std::map<unsigned char, std::shared_ptr<const CodePage>> made;
  std::lock_guard guard(lock);
  if (auto it = made.find(byte); it != made.end()) return it->second;
  for (const Mark& m : kMarks)
    if (m.byte == byte) return made[byte] = CodePageMaker::make(m);
  return nullptr;
}

QString CodePage::decode(QByteArrayView bytes) const {
  QString out(bytes.size(), Qt::Uninitialized);
  QChar* to = out.data();
  // Without the cast, 0xE9 would index at -23 where char is signed.
  for (qsizetype i = 0; i < bytes.size(); ++i) to[i] = QChar(chars_[uchar(bytes[i])]);
  return out;
}

}  // namespace orx
