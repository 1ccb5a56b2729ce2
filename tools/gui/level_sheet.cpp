// level_sheet LEVELS.txt SOLUTIONS.txt OUTPUT.png [SCALE]
//
// Draws every level of the file on one contact sheet, ten to a row, as the
// game shows it (the board of 14 x 16 squares with the built-in pictures),
// and under each its number, its boxes and the pushes of its stored
// solution ("?" where the solution does not solve it). SCALE shrinks the
// 30-pixel squares (default 0.5).
#include <QColor>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QString>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "assets/BuiltInAssets.h"
#include "core/Board.h"
#include "levels/LevelText.h"
#include "solver/Solver.h"

namespace {

// The side of a square in pixels before SCALE shrinks it.
constexpr int kTile = 30;
constexpr int kPerRow = 10;
constexpr int kGap = 12;
constexpr int kLabel = 18;

// ok tells only whether the file opened; unreadable text comes back empty.
std::string readFile(const char* path, bool& ok) {
  std::ifstream in(path, std::ios::binary);
  ok = static_cast<bool>(in);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

QImage decode(const tarrik::Bytes& bytes) {
  QImage image;
  image.loadFromData(bytes.data(), static_cast<int>(bytes.size()));
  return image;
}

// The built-in picture of each cell code a stored level holds.
std::array<QImage, 256> tiles() {
  std::array<QImage, 256> out;
  const std::vector<tarrik::Bytes> scene = tarrik::builtInScenePictures();
  const int sceneCodes[6] = {tarrik::CELL_EMPTY, tarrik::CELL_WALL, tarrik::CELL_FLOOR,
                             tarrik::CELL_BOX,   tarrik::CELL_GOAL, tarrik::CELL_BOX_ON_GOAL};
  // Pictures are matched to cell codes by position; the array is indexed directly by code.
  for (std::size_t i = 0; i < scene.size() && i < 6; ++i) out[static_cast<std::size_t>(sceneCodes[i])] = decode(scene[i]);
  const std::vector<tarrik::Bytes> man = tarrik::builtInManPictures();
  // Every man cell draws this one frame, stored under CELL_MAN_DOWN.
  if (man.size() > 2) out[tarrik::CELL_MAN_DOWN] = decode(man[2]);  // the man facing down, first frame
  return out;
}

QImage boardPicture(const tarrik::Board& board, const std::array<QImage, 256>& tile) {
  QImage image(tarrik::BOARD_COLS * kTile, tarrik::BOARD_ROWS * kTile, QImage::Format_RGB32);
  image.fill(Qt::black);
  QPainter p(&image);
  // cellAt takes 1-based rows and columns, and the square is drawn at (c - 1, r - 1).
  for (int r = 1; r <= tarrik::BOARD_ROWS; ++r)
    for (int c = 1; c <= tarrik::BOARD_COLS; ++c) {
      const tarrik::CellCode cell = board.cellAt(r, c);
      // The man's picture is drawn over the square he stands on, as in the game.
      const std::size_t code = tarrik::isMan(cell) ? tarrik::CELL_MAN_DOWN : static_cast<std::size_t>(cell);
      // The ground goes down first (a goal under a man on a goal, else floor), then the man over
      // it.
      if (tarrik::isMan(cell))
        p.drawImage((c - 1) * kTile, (r - 1) * kTile,
                    tile[tarrik::isManOnGoal(cell) ? tarrik::CELL_GOAL : tarrik::CELL_FLOOR]);
      // A code with no picture leaves the black fill showing.
      if (code < tile.size() && !tile[code].isNull()) p.drawImage((c - 1) * kTile, (r - 1) * kTile, tile[code]);
    }
  return image;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4 || argc > 5) {
    std::fprintf(stderr, "usage: level_sheet LEVELS.txt SOLUTIONS.txt OUTPUT.png [SCALE]\n");
    return 2;
  }
  // atof gives 0 for text it cannot read, which the range test rejects.
  const double scale = argc == 5 ? std::atof(argv[4]) : 0.5;
  if (scale <= 0 || scale > 2) {
    std::fprintf(stderr, "level_sheet: SCALE must lie in (0, 2]\n");
    return 2;
  }
  QGuiApplication app(argc, argv);
  bool ok = false;
  const tarrik::LevelFile file = tarrik::readLevelText(readFile(argv[1], ok));
  if (!ok || !file.error.empty()) {
    std::fprintf(stderr, "level_sheet: %s: %s\n", argv[1], ok ? file.error.c_str() : "cannot read");
    return 1;
  }
  std::vector<std::string> solutions;
  {
    std::istringstream in(readFile(argv[2], ok));
    if (!ok) {
      std::fprintf(stderr, "level_sheet: %s: cannot read\n", argv[2]);
      return 1;
    }
    for (std::string line; std::getline(in, line);) {
      // Drops a trailing carriage return so files with CRLF line ends give the same LURD.
      if (!line.empty() && line.back() == '\r') line.pop_back();
      solutions.push_back(line);
    }
  }

  const std::array<QImage, 256> tile = tiles();
  const int cellW = static_cast<int>(tarrik::BOARD_COLS * kTile * scale);
  const int cellH = static_cast<int>(tarrik::BOARD_ROWS * kTile * scale);
  const int count = static_cast<int>(file.levels.size());
  // Rounds up: 23 levels need 3 rows.
  const int rows = (count + kPerRow - 1) / kPerRow;
  // The sheet is always ten cells wide, even for fewer levels.
  QImage sheet(kGap + kPerRow * (cellW + kGap), kGap + rows * (cellH + kLabel + kGap), QImage::Format_RGB32);
  sheet.fill(QColor(48, 48, 48));
  QPainter painter(&sheet);
  QFont font = painter.font();
  font.setPixelSize(12);
  painter.setFont(font);
  painter.setPen(Qt::white);
  int failures = 0;
  for (int i = 0; i < count; ++i) {
    const tarrik::TextLevel& level = file.levels[static_cast<std::size_t>(i)];
    const int x = kGap + (i % kPerRow) * (cellW + kGap);
    const int y = kGap + (i / kPerRow) * (cellH + kLabel + kGap);
    QString label = QString::number(i + 1) + "  ";
    // A map with a problem is not drawn; its problem text fills the cell and counts as a failure.
    const std::string problem = tarrik::storedMapProblem(level);
    if (!problem.empty()) {
      ++failures;
      painter.drawText(x, y + cellH / 2, QString::fromStdString(problem));
    } else {
      painter.drawImage(QRect(x, y, cellW, cellH), boardPicture(tarrik::storedBoard(level), tile));
      int boxes = 0;
      for (char ch : level.cells) boxes += ch == '$' || ch == '*';
      // A level past the last solution line gets an empty solution.
      const std::string lurd = i < static_cast<int>(solutions.size()) ? solutions[static_cast<std::size_t>(i)] : "";
      const tarrik::SolutionStats stats = tarrik::replaySolution(level, lurd);
      // An empty line never counts as solved, even if replaying no moves would report the level
      // solved.
      const bool solved = stats.legal && stats.solved && !lurd.empty();
      failures += !solved;
      label += QString::number(boxes) + " boxes  " + (solved ? QString::number(stats.pushes) : QString("?")) + " pushes";
    }
    painter.drawText(QRect(x, y + cellH + 2, cellW, kLabel), Qt::AlignLeft | Qt::AlignTop, label);
  }
  painter.end();
  // With no format given, QImage::save picks one from the file's suffix.
  if (!sheet.save(QString::fromLocal8Bit(argv[3]))) {
    std::fprintf(stderr, "level_sheet: cannot write %s\n", argv[3]);
    return 1;
  }
  std::printf("%d levels drawn to %s%s\n", count, argv[3], failures ? ", some without a working solution" : "");
  // The sheet is still written, but the exit status is 1 when any level had a map problem or no
  // working solution.
  return failures ? 1 : 0;
}
