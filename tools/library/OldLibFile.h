#pragma once
// The base of every shape library file (OldLibFile), of the one-, two- and three-dimensional
// shapes (Shape). A file object remembers which file it was last loaded from and whether it
// holds content; the derived classes read and write their own formats.

#include <cstdint>
#include <cstdio>

#include "cells/Cell.h"
#include "foundation/system/BuildLimits.h"
#include "foundation/text/FileIdentifier.h"
#include "math/BBox.h"
#include "math/Vec.h"

class BThumbDraw;
class Curs;
class Elements;
class Polys;
class ShpInst;
class Viewport;

// The error box of a library or preset file that does not read; its second line names the file.
inline constexpr const char* LIB_FILE_DAMAGED = "Damaged library file!";

class OldLibFile : public Cell {
 public:
  bool loaded = false;          // holds content: loaded, made or copied
  const char* root = nullptr;   // the preset root of the last load; not copied
  st_FileIdentifier identifier;
  int32_t state = 0;            // 0 new, 1 loaded, 2 changed

  ~OldLibFile() override;
  bool IsDirty() const override;

  // Reads the file that root, the type folder, folder and file name; root, folder and file are
  // stored first, whatever the outcome.
  virtual bool LoadFile(const char* root, const char* folder, const char* file) = 0;
  // Writes the content to the full path given.
  virtual bool SaveFile(const char* path) = 0;
  virtual bool IsGeometry() const;
  virtual bool IsPresetValid() const = 0;
  // The file as a shape (one-, two- or three-dimensional); null for presets of other kinds.
  virtual const class Shape* ShapeC() const { return nullptr; }
  virtual class Shape* ShapeM() { return nullptr; }
  // The extension of the class's files, with its leading ".".
  virtual const char* Ext() const = 0;

  // An unloaded file object of the class that row t's file kind names; null for a kind or a
  // type outside the table. The caller owns the result.
  static OldLibFile* FactoryLibFile(Elements& el, e_LibType t);

  // The instance names this file: equal type, folder and file name.
  bool IsEqualPresetPath(const ShpInst& inst) const;

  // The full path of the identified file under the stored root; false without a root, for a type
  // outside the table, whose path would lack the type folder and reach another file, and for a
  // folder or file name that is not a plain entry name (IsEntryName).
  bool RenderLoadPath(Path<char>& path) const;
  // Names the file in the damaged file's error box, for a file whose content names what is not
  // there.
  void ReportDamagedFile() const;

 protected:
  // Stores root, folder and file as LoadFile must before it opens anything.
  void SetLoadPath(const char* root, const char* folder, const char* file);
  // What every LoadFile does around its format: stores the path parts, opens the file they name
  // and hands it to read(FILE*) -> bool; the file is closed on every path. A file that opens but
  // does not read is damaged: the error box names it (a missing file is for the caller). A read
  // that memory was refused for holds part of the file: it is not loaded and not called damaged
  // (the refusal is noted for the build).
  template <class R>
  bool ReadLoadPath(const char* r, const char* folder, const char* file, R&& read) {
    const unsigned long refusals = BuildRefusalCount();
    SetLoadPath(r, folder, file);
    Path<char> path;
    // A path cut short would name another file.
    if (!RenderLoadPath(path) || BuildRefusalCount() != refusals) return false;
    FILE* f = fopen(path.Text(), "r");
    if (!f) return false;
    const bool ok = read(f);
    fclose(f);
    if (BuildRefusalCount() != refusals) {
      loaded = false;
      return false;
    }
    if (!ok) ReportDamaged(path.Text());
    return ok;
  }
  static void ReportDamaged(const char* path);
};

class Shape : public OldLibFile {
 public:
  Elements* elements = nullptr;  // the store the shape builds in; not owned
  Vec3<double> dimension{1, 1, 1};
  BBox<double> box;

  ~Shape() override;
  const Shape* ShapeC() const override { return this; }
  Shape* ShapeM() override { return this; }
  // The shape is one closed volume and can cut in real time.
  virtual bool IsSHapeRTBool() const = 0;
  // Writes the shape, its longer side 1, into target and sets box to what was written. A shape
  // class without a drawing of its own writes nothing. Not const: drawing a 3D shape places it,
  // which fills its lazily computed pieces and its nested-shape cache.
  virtual void DrawGx(BBox<double>& box, Elements& target);
  // Labels the shape in a drawn-interface viewport.
  virtual void DrawHelpersGx(Viewport& vp);
  // The thumbnail in the unit square; fewRows: the browser shows fewer than three rows.
  virtual void drawShapeThumb(BThumbDraw& draw, bool fewRows);
  virtual int getShapeID() const = 0;
  virtual Curs* CursM() = 0;
  virtual Curs* CursMP() = 0;
  // One- and two-dimensional shapes hold curves, not polygons.
  virtual Polys* PolysMP();
};
