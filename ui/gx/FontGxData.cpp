// The two interface fonts, embedded from their generated files (fontgen/, scripts/gen-fonts). The
// build passes the folder and a hash of the files, so that a changed font recompiles this unit
// instead of being served stale from a compiler cache.

#ifndef KELBO_FONT_DIR
#error "KELBO_FONT_DIR must name the folder of the generated fonts"
#endif

#define KELBO_FONT_EMBED(Name, File)                              \
  ".section .rodata\n"                                            \
  ".balign 16\n"                                                  \
  ".global " #Name "Data\n"                                       \
  ".type " #Name "Data, @object\n"                                \
  #Name "Data:\n"                                                 \
  ".incbin \"" KELBO_FONT_DIR "/" File "\"\n"                     \
  #Name "End:\n"                                                  \
  ".size " #Name "Data, " #Name "End - " #Name "Data\n"           \
  ".balign 4\n"                                                   \
  ".global " #Name "Size\n"                                       \
  ".type " #Name "Size, @object\n"                                \
  #Name "Size:\n"                                                 \
  ".long " #Name "End - " #Name "Data\n"                          \
  ".size " #Name "Size, 4\n"                                      \
  ".previous\n"

asm("# fonts " KELBO_FONT_HASH "\n" KELBO_FONT_EMBED(FontGxArial10, "FontGxArial10.asfo")
        KELBO_FONT_EMBED(FontGxArial12b, "FontGxArial12b.asfo"));
