/*
 * Turns each drawing call into a SurfaceOp appended to ops, in call order, without painting
 * anything. An operation starts from Base, which copies the drawing state in force, and the call
 * then overwrites what its arguments decide. Cls, Print, Line, Circle and PSet also move the
 * current point, so a later Print starts where they left it. Measuring records nothing.
 */
#include "platform/recording_surface.h"

#include "platform/painter_surface.h"

// Shared by all surfaces: a value put here marks every later operation until it is changed.
InkTag InkOwner;

std::vector<SurfaceOp> RecordingSurface::OpsOfKind(const std::string& kind) const {
  std::vector<SurfaceOp> out;
  for (const SurfaceOp& op : ops)
    if (op.kind == kind) out.push_back(op);
  return out;
}

SurfaceOp RecordingSurface::Base(const char* kind) const {
  SurfaceOp op;
  op.kind = kind;
  op.font = FontName;
  op.size = FontSize;
  op.bold = FontBold;
  op.italic = FontItalic;
  op.scaleX = TextScaleX;
  op.color = ForeColor;
  op.drawWidth = DrawWidth;
  op.drawStyle = DrawStyle;
  op.fillStyle = FillStyle;
  op.ink = InkOwner;
  return op;
}

void RecordingSurface::Cls() {
  ops.push_back(Base("Cls"));
  CurrentX = 0;
  CurrentY = 0;
}

void RecordingSurface::Print(const std::string& text) {
  SurfaceOp op = Base("Print");
  op.x = CurrentX;
  op.y = CurrentY;
  op.text = text;
  ops.push_back(op);
  // Moves only after the operation is stored, so op.x keeps the start of the text; CurrentY stays
  // on the same line.
  CurrentX += TextWidth(text);
}

// The default 15 twips per pixel gives 1440 / 15 = 96 dpi.
double RecordingSurface::TextWidth(const std::string& text) { return MeasureTextWidth(*this, text, 1440.0 / tpp_); }

double RecordingSurface::TextHeight(const std::string& text) {
  return MeasureTextHeight(*this, text, 1440.0 / tpp_);
}

void RecordingSurface::Line(double x1, double y1, double x2, double y2, uint32_t color, bool box, bool fill) {
  // fill counts only together with box: without box the kind is "Line" whatever fill says.
  SurfaceOp op = Base(box ? (fill ? "FillBox" : "Box") : "Line");
  op.x = x1;
  op.y = y1;
  op.x2 = x2;
  op.y2 = y2;
  op.color = color;
  ops.push_back(op);
  CurrentX = x2;
  CurrentY = y2;
}

void RecordingSurface::Circle(double x, double y, double radius, uint32_t color, double start, double end,
                              double aspect) {
  SurfaceOp op = Base("Circle");
  op.x = x;
  op.y = y;
  op.radius = radius;
  op.color = color;
  op.start = start;
  op.end = end;
  op.aspect = aspect;
  ops.push_back(op);
  CurrentX = x;
  CurrentY = y;
}

void RecordingSurface::PSet(double x, double y, uint32_t color) {
  SurfaceOp op = Base("PSet");
  op.x = x;
  op.y = y;
  op.color = color;
  ops.push_back(op);
  CurrentX = x;
  CurrentY = y;
}

void RecordingSurface::PolyBezier(const double* xs, const double* ys, int count) {
  SurfaceOp op = Base("PolyBezier");
  // Copies the points, so the caller may reuse its arrays; both must hold at least count values.
  op.xs.assign(xs, xs + count);
  op.ys.assign(ys, ys + count);
  ops.push_back(op);
}

void RecordingSurface::DrawMusicChar(const std::string& font, int code, double size, double x, double y) {
  SurfaceOp op = Base("MusicChar");
  op.font = font;
  op.size = size;
  op.code = code;
  op.x = x;
  op.y = y;
  ops.push_back(op);
}

void RecordingSurface::TextOutPixels(int px, int py, const std::string& text) {
  SurfaceOp op = Base("TextOut");
  op.px = px;
  op.py = py;
  op.x = px * tpp_;
  op.y = py * tpp_;
  op.text = text;
  // The cast keeps bytes above 127 positive: 0xE0 gives 224, not -32 where char is signed. Empty
  // or longer text leaves code at 0.
  if (text.size() == 1) op.code = static_cast<unsigned char>(text[0]);
  ops.push_back(op);
}

double RecordingSurface::CharWidthPixels(int code) { return MeasureCharWidthPixels(*this, code, 1440.0 / tpp_); }

// The source picture is not kept, only the rectangle taken from it.
void RecordingSurface::AndCopy(const ImageSurface&, int srcX, int srcY, int width, int height, int dstX, int dstY) {
  SurfaceOp op = Base("AndCopy");
  op.srcX = srcX;
  op.srcY = srcY;
  op.width = width;
  op.height = height;
  op.px = dstX;
  op.py = dstY;
  op.x = dstX * tpp_;
  op.y = dstY * tpp_;
  ops.push_back(op);
}
