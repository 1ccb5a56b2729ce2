// asset_sheet --check       exits 1 unless every built-in picture and icon
//                           decodes with Qt at its intended size
// asset_sheet OUTPUT.png    draws all of them, enlarged, on one sheet
#include <QColor>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QRect>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cstdio>
#include <utility>
#include <vector>

#include "assets/BuiltInAssets.h"

namespace {

// A decoded image with the name that failure messages and sheet captions use for it.
struct Picture {
  QString label;
  QImage image;
};

// The image stays null when the bytes do not decode, and every check tests for that with isNull.
QImage decode(const tarrik::Bytes& bytes) {
  QImage image;
  image.loadFromData(bytes.data(), static_cast<int>(bytes.size()));
  return image;
}

std::vector<Picture> scenePictures() {
  // Captions are matched to the pictures by position, in the order the built-in list returns them.
  const char* labels[] = {"background", "wall", "floor", "box", "goal", "box on goal"};
  std::vector<Picture> out;
  const std::vector<tarrik::Bytes> files = tarrik::builtInScenePictures();
  for (std::size_t i = 0; i < files.size(); ++i) out.push_back({labels[i], decode(files[i])});
  return out;
}

std::vector<Picture> manPictures() {
  // Pairs follow each other, frame a and then frame b for each direction, so the even indices are
  // the first frames.
  const char* labels[] = {"up a", "up b", "down a", "down b", "left a", "left b", "right a", "right b"};
  std::vector<Picture> out;
  const std::vector<tarrik::Bytes> files = tarrik::builtInManPictures();
  for (std::size_t i = 0; i < files.size(); ++i) out.push_back({labels[i], decode(files[i])});
  return out;
}

std::vector<Picture> icons() {
  using tarrik::ToolbarIcon;
  const std::pair<const char*, ToolbarIcon> toolbar[] = {
      {"undo", ToolbarIcon::Undo},
      {"restart", ToolbarIcon::Restart},
      {"sound", ToolbarIcon::Sound},
      {"choose level", ToolbarIcon::ChooseLevel},
      {"quit", ToolbarIcon::Quit},
      {"new level", ToolbarIcon::NewLevel},
      {"edit scheme", ToolbarIcon::EditScheme},
      {"choose scheme", ToolbarIcon::ChooseScheme},
  };
  std::vector<Picture> out;
  for (const auto& [label, icon] : toolbar) out.push_back({label, decode(tarrik::toolbarIconPng(icon))});
  return out;
}

class Checker {
 public:
  // Counts one failure and returns false if the picture is null or not w x h, for example "wall:
  // 32 x 30, expected 30 x 30"; callers skip further tests on false.
  bool size(const Picture& p, int w, int h) {
    if (p.image.isNull()) return fail(p.label + ": does not decode");
    if (p.image.width() != w || p.image.height() != h)
      return fail(QStringLiteral("%1: %2 x %3, expected %4 x %5")
                      .arg(p.label)
                      .arg(p.image.width())
                      .arg(p.image.height())
                      .arg(w)
                      .arg(h));
    return true;
  }
  // Always returns false, so a check can fail and return in one statement.
  bool fail(const QString& message) {
    std::fprintf(stderr, "%s\n", qPrintable(message));
    ++failures_;
    return false;
  }
  int failures() const { return failures_; }

 private:
  int failures_ = 0;
};

// Walks a's width and height, so callers compare only images of equal size.
int differingPixels(const QImage& a, const QImage& b) {
  int count = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) count += a.pixel(x, y) != b.pixel(x, y);
  return count;
}

// An icon on a toolbar needs see-through corners and a solid drawing.
void checkIcon(Checker& check, const Picture& icon, int size) {
  // A wrong size or a failed decode has already been reported, so nothing else is tested.
  if (!check.size(icon, size, size)) return;
  if (!icon.image.hasAlphaChannel()) {
    check.fail(icon.label + ": no alpha channel");
    return;
  }
  int clear = 0;
  int solid = 0;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const int alpha = qAlpha(icon.image.pixel(x, y));
      clear += alpha == 0;
      solid += alpha == 255;
    }
  // A 16-pixel icon needs at least one fully clear pixel and at least 16 * 16 / 8 = 32 fully
  // opaque ones; at 48 pixels it needs 288.
  if (clear == 0 || solid < size * size / 8) check.fail(icon.label + ": not a drawing on transparency");
}

int runChecks() {
  Checker check;
  const std::vector<Picture> scene = scenePictures();
  // Every failure is collected before the result is decided, so one run reports all the problems.
  if (scene.size() != 6) check.fail(QStringLiteral("scene: %1 pictures").arg(scene.size()));
  for (const Picture& p : scene) check.size(p, 30, 30);

  const std::vector<Picture> man = manPictures();
  if (man.size() != 8) check.fail(QStringLiteral("man: %1 pictures").arg(man.size()));
  for (const Picture& p : man) check.size(p, 30, 30);
  // Compares frame a with frame b of each direction; fewer than 12 changed pixels counts as a
  // missing step. The null and size tests come first so differingPixels stays inside both images.
  for (std::size_t i = 0; i + 1 < man.size(); i += 2)
    if (!man[i].image.isNull() && man[i].image.size() == man[i + 1].image.size() &&
        differingPixels(man[i].image, man[i + 1].image) < 12)
      check.fail(man[i].label + ": the second frame shows no step");

  const Picture canvas{"canvas grid", decode(tarrik::canvasGridPicture())};
  if (check.size(canvas, 480, 420)) {
    int wrong = 0;
    for (int y = 0; y < 420; ++y)
      for (int x = 0; x < 480; ++x) {
        // Lines fall every 30 pixels, giving 16 x 14 squares, and columns 479 and 419 close the
        // right and bottom edges.
        const bool line = x % 30 == 0 || x == 479 || y % 30 == 0 || y == 419;
        const QRgb px = canvas.image.pixel(x, y);
        // Line pixels must be exactly opaque yellow, and every other pixel must be fully
        // transparent.
        wrong += line ? px != qRgba(255, 255, 0, 255) : qAlpha(px) != 0;
      }
    if (wrong) check.fail(QStringLiteral("canvas grid: %1 pixels off the yellow grid on transparency").arg(wrong));
  }

  for (const Picture& icon : icons()) checkIcon(check, icon, 16);
  checkIcon(check, {"application icon", decode(tarrik::applicationIconPng())}, 48);

  if (check.failures() == 0) std::printf("all built-in pictures decode\n");
  return check.failures() == 0 ? 0 : 1;
}

// ---------------------------------------------------------------------------

constexpr int kMargin = 16;
constexpr int kLabel = 18;

// FastTransformation uses no smoothing, so each source pixel becomes a sharp factor x factor
// block.
QImage enlarged(const QImage& image, int factor) {
  return image.scaled(image.width() * factor, image.height() * factor, Qt::IgnoreAspectRatio,
                      Qt::FastTransformation);
}

// Draws a row of pictures at the given scale; returns the y below it.
int drawRow(QPainter& painter, int y, const std::vector<Picture>& pictures, int factor, int cell) {
  // Pictures advance by a fixed step of cell + kMargin whatever their own width, and each caption
  // sits 2 pixels below its picture.
  int x = kMargin;
  int bottom = y;
  for (const Picture& p : pictures) {
    const QImage big = enlarged(p.image, factor);
    painter.drawImage(x, y, big);
    painter.drawText(QRect(x, y + big.height() + 2, cell, kLabel), Qt::AlignLeft | Qt::AlignTop, p.label);
    // The next row starts below the tallest enlarged picture plus its caption and margin.
    bottom = std::max(bottom, y + big.height() + kLabel + kMargin);
    x += cell + kMargin;
  }
  return bottom;
}

// A small room built from the tiles at 2x, to judge how they sit together.
// The man stands over the floor, and over a goal at 'G', as the game draws him.
QImage sampleBoard(const std::vector<Picture>& scene, const std::vector<Picture>& man) {
  // Key: '#' is wall, ' ' is outside, '.' floor, 'o' goal, '$' box, '*' box on goal, U/D/L/R the
  // man facing each way, and 'G' the man facing down on a goal.
  const char* rows[] = {
      "  #######", "###..o..#", "#..$#*..#", "#.D.$$G.#", "#U.L.R..#", "#########",
  };
  QImage board(9 * 30, 6 * 30, QImage::Format_RGB32);
  board.fill(Qt::black);
  QPainter p(&board);
  for (int r = 0; r < 6; ++r)
    for (int c = 0; c < 9; ++c) {
      // Floor is the default ground, so boxes, the men and any unknown character are drawn over
      // floor.
      const QImage* ground = &scene[2].image;
      const QImage* tile = nullptr;
      switch (rows[r][c]) {
        case ' ': ground = &scene[0].image; break;
        case '#': ground = &scene[1].image; break;
        case '.': break;
        case '$': tile = &scene[3].image; break;
        case 'o': ground = &scene[4].image; break;
        case '*': tile = &scene[5].image; break;
        case 'U': tile = &man[0].image; break;
        case 'D': tile = &man[2].image; break;
        case 'L': tile = &man[4].image; break;
        case 'R': tile = &man[6].image; break;
        case 'G': ground = &scene[4].image; tile = &man[2].image; break;
        default: break;
      }
      p.drawImage(c * 30, r * 30, *ground);
      if (tile) p.drawImage(c * 30, r * 30, *tile);
    }
  p.end();
  // 9 x 6 squares of 30 pixels give 270 x 180, doubled here to 540 x 360.
  return enlarged(board, 2);
}

int renderSheet(const QString& path) {
  const std::vector<Picture> scene = scenePictures();
  const std::vector<Picture> man = manPictures();
  std::vector<Picture> iconRow = icons();
  iconRow.push_back({"application", decode(tarrik::applicationIconPng())});
  const QImage board = sampleBoard(scene, man);

  // A 30-pixel picture at 4x is 120 pixels wide, and eight such cells set the width: 16 + 8 * 136
  // = 1104.
  const int cell = 30 * 4;
  const int width = kMargin + 8 * (cell + kMargin);
  // Mirrors drawRow's step of picture + kLabel + kMargin for each row: 154 twice, 98 for 16-pixel
  // icons at 4x, and 130 for the 48-pixel icon at 2x, 536 in all.
  const int rowsHeight = 2 * (cell + kLabel + kMargin) + (16 * 4 + kLabel + kMargin) + (48 * 2 + kLabel + kMargin);
  const int height = kMargin + rowsHeight + board.height() + kMargin;
  QImage sheet(width, height, QImage::Format_ARGB32);
  sheet.fill(QColor(72, 72, 80));
  QPainter painter(&sheet);
  painter.setPen(Qt::white);
  QFont font = painter.font();
  font.setPixelSize(13);
  painter.setFont(font);

  int y = kMargin;
  y = drawRow(painter, y, scene, 4, cell);
  y = drawRow(painter, y, man, 4, cell);
  // The application icon was appended last and is drawn on its own row at 2x.
  std::vector<Picture> toolbar(iconRow.begin(), iconRow.end() - 1);
  y = drawRow(painter, y, toolbar, 4, cell);
  y = drawRow(painter, y, {iconRow.back()}, 2, cell);
  painter.drawImage(kMargin, y, board);
  painter.end();

  if (!sheet.save(path, "PNG")) {
    std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // The application object must exist before Qt decodes, paints or sets fonts; the argument list
  // counts the program name, so two entries means exactly one argument.
  QGuiApplication app(argc, argv);
  const QStringList args = QGuiApplication::arguments();
  if (args.size() != 2) {
    std::fprintf(stderr, "usage: asset_sheet --check | asset_sheet OUTPUT.png\n");
    return 2;
  }
  // Any other single argument is taken as the output path.
  if (args[1] == QLatin1String("--check")) return runChecks();
  return renderSheet(args[1]);
}
