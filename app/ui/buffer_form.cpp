/*
 * Builds the buffer window's four contour maps and fills one of them on request. The constructor
 * lays the maps out two per horizontal splitter and stacks the two splitters in a vertical one.
 * Every map starts hidden. ShowSection copies a section's nodes, values and title into one map,
 * takes the colours and axes from the model section look, rebuilds the map and then shows it.
 */
#include "app/ui/buffer_form.h"

#include <QSplitter>
#include <QVBoxLayout>

#include "numerics/colour_scale.h"
#include "views2d/ui/model_section_widget.h"
#include "views2d/ui/pseudo_section_2d.h"

using pelvanor::views2d::TPseudoSection2d;

Tbufffrm::Tbufffrm(QWidget* parent) : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint) {
  setObjectName("bufffrm");
  setWindowTitle("Sections from buffer");
  resize(900, 640);
  auto* rows = new QSplitter(Qt::Vertical, this);
  std::array<QSplitter*, 2> pairs{new QSplitter(Qt::Horizontal), new QSplitter(Qt::Horizontal)};
  for (int i = 0; i < 4; ++i) {
    Maps[i] = new TPseudoSection2d;
    Maps[i]->setObjectName(QString("PseudoSection2d%1").arg(i + 1));
    Maps[i]->setVisible(false);
    // i / 2 sends maps 0 and 1 to the upper pair and maps 2 and 3 to the lower pair.
    pairs[i / 2]->addWidget(Maps[i]);
  }
  for (QSplitter* pair : pairs) rows->addWidget(pair);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(rows);
}

void Tbufffrm::ShowSection(int map, const BufferSection& section, const pelvanor::views2d::TTModelSection2d& look,
                           const std::string& colorBarTitle) {
  // at() throws std::out_of_range for a map index outside 0..3, before any map is touched.
  TPseudoSection2d& m = *Maps.at(map);
  m.Map.GridNodes = section.Nodes;
  m.Map.GridValues = section.Values;
  m.Title.Text = section.Title;
  m.Map.LogScale = look.Model.ColorMode == pelvanor::kLogScale;
  look.Model.Palette.CopyTo(m.Map.FillPalette);
  m.ColorBarTitle = colorBarTitle;
  m.Map.PointCount = 1;
  m.Map.GridMode = true;
  m.Map.UseUserLimits = false;
  m.LeftAxis.Title.Caption = look.LeftAxis.Title.Caption;
  m.BottomAxis.Title.Caption = look.BottomAxis.Title.Caption;
  m.LeftAxis.Inverted = look.LeftAxis.Inverted;
  m.LeftAxis.DisplayFactor = look.LeftAxis.DisplayFactor;  // elevations on vertical planes
  m.BottomAxis.Inverted = look.BottomAxis.Inverted;
  m.Rebuild(true);
  m.Map.UserMax = look.Model.ColorMax;
  m.Map.UserMin = look.Model.ColorMin;
  m.UpdateLevels();
  m.ViewChanged();
  m.setVisible(true);
  m.GridPointSeries->Active = false;
}
