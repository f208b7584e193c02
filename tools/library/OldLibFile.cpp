#include "tools/library/OldLibFile.h"

#include "host/LwSysIO.h"
#include "mesh/ShpInst.h"

OldLibFile::~OldLibFile() {}

bool OldLibFile::IsDirty() const { return state == 2; }

bool OldLibFile::IsGeometry() const { return false; }

bool OldLibFile::IsEqualPresetPath(const ShpInst& inst) const {
  return inst.libType == identifier.type && inst.folder.IsEqual(identifier.subfolder) &&
         inst.part.IsEqual(identifier.name);
}

void OldLibFile::SetLoadPath(const char* r, const char* folder, const char* file) {
  root = r;
  identifier.subfolder.SetString(folder ? folder : "");
  identifier.name.SetString(file ? file : "");
}

bool OldLibFile::RenderLoadPath(Path<char>& path) const {
  if (int(identifier.type) < 0 || int(identifier.type) >= LIB_TYPE_COUNT) return false;
  // Without a root the type folder would begin at the root of the file system.
  if (!root || !root[0]) return false;
  // Folder and file names come from scenes and library files: neither may lead out of the root.
  for (const DynamicString<char>* n : {&identifier.subfolder, &identifier.name})
    if (!n->IsEmpty() && !IsEntryName(n->Text())) return false;
  identifier.RenderAbsPath(path, root ? root : "");
  return true;
}

Shape::~Shape() {}

Polys* Shape::PolysMP() { return nullptr; }

void Shape::DrawGx(BBox<double>&, Elements&) {}
void Shape::DrawHelpersGx(Viewport&) {}
void Shape::drawShapeThumb(BThumbDraw&, bool) {}

void OldLibFile::ReportDamaged(const char* path) { sys.ObjDefer()->MessageError(LIB_FILE_DAMAGED, path); }

void OldLibFile::ReportDamagedFile() const {
  Path<char> path;
  if (RenderLoadPath(path)) ReportDamaged(path.Text());
}
