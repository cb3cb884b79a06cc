#pragma once
// The logic of the "Program setup" dialog: its view of the inversion settings, storing it back
// within bounds, the memory estimate and the rules of the cell-grouping grid. Qt-free; GUI thread
// only.

#include <cstdint>
#include <string>
#include <vector>

#include "app/inversion_settings.h"
#include "model/model_state.h"
#include "numerics/arrays.h"

// Block sizes and group of one Z cell layer: the model's LayerGrouping record.
using LayerGroup = pelvanor::model::apoint3;

// The dialog's controls for the active field f.
struct SetupView {
  std::string Threshold;        // Edit3: FocusingThreshold[f]
  std::string Sharpness;        // Edit1
  int Iterations = 10;          // SpinEdit3, 1 to 150
  int StartModelFrom = 0;       // ComboBox12
  bool StopByIterations = true; // CheckBox1
  std::string MinParameter;     // ComboBox1: susceptibility or density minimum
  std::string MaxParameter;     // ComboBox2
  std::string SmoothingFactor;  // ComboBox6
  int Method = 0;               // ComboBox10
  std::string SmoothnessRatio;  // ComboBox4
};

SetupView LoadSetup(const InversionSettings& s, int activeField);

// Stores the view; each value only when its text parses within its bounds, else the setting stays.
// A sharpness below 0 and a minimum above the maximum (both parameter bounds are then kept) are
// refused, because the engine cannot use them.
void StoreSetup(const SetupView& view, InversionSettings& s, int activeField);

// The message for the first value of the view that "Apply" refuses, a text that is no number or a
// number outside the bounds it stores it within, naming its field as the dialog captions it
// ("\"Min density\" must lie between -100 and 0."), in the order threshold, sharpness, minimum,
// maximum, smoothing factor, smoothness ratio; empty when every value is taken. (Within the bounds
// a minimum never lies above its maximum.)
std::string SetupRefusal(const SetupView& view, int activeField);

// A method chosen in the dialog takes effect at once; "Focused" also sets the smoothness reference
// to median.
void ChooseMethod(int method, InversionSettings& s);

// The normal equation shown as the method box's hint.
std::string MethodHint(int method);

// " 2.1Gb for needed, available 7.5Gb": sensitivity memory of pointCount[0] + pointCount[1] points
// over a node mesh of meshNodes (three level lengths), and free memory; empty without a mesh.
std::string MemoryEstimateText(std::size_t magneticPoints, std::size_t gravityPoints, std::size_t nx, std::size_t ny,
                               std::size_t nz, double availableBytes);

// Free physical memory in bytes (0 when unknown).
double AvailableMemoryBytes();

// Default grouping: record (1, 1, i) for layer i.
std::vector<LayerGroup> DefaultGrouping(std::size_t layers);

// Sets layer i's group to g by the group rule (refused for the first layer, g < 0, g above the
// highest layer index, or g above the next layer's group); then renumbers so that groups start at
// 0 and never step up by more than 1, and gives the layer's block sizes to its whole group.
// Returns whether the change was accepted.
bool SetLayerGroup(std::vector<LayerGroup>& grouping, std::size_t layer, int group);
// Sets the x (or y) block size of every layer in the layer's group; sizes outside 1..19 refused.
bool SetGroupXSize(std::vector<LayerGroup>& grouping, std::size_t layer, int size);
bool SetGroupYSize(std::vector<LayerGroup>& grouping, std::size_t layer, int size);
// "Set widths": the x (xSize) or y block size of the layer's group, then of that layer and every
// layer below it, each alone (a layer above in the group of a lower layer keeps its size); sizes
// outside 1..19 refused.
bool SetWidthsDownFrom(std::vector<LayerGroup>& grouping, std::size_t layer, int size, bool xSize);
