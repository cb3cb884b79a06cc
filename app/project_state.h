#pragma once
// The state of an open project that the task commands work on: observation data, model, mesh,
// inversion settings and the exchange with the engine. Owned by the application; GUI thread only.

#include <optional>

#include "app/inversion_settings.h"
#include "app/task_builder.h"
#include "app/task_exchange_state.h"
#include "data/data_state.h"
#include "mesh/mesh_options.h"
#include "mesh/mesh_state.h"
#include "model/model_state.h"

struct ProjectState {
  pelvanor::data::DataState Data;
  pelvanor::model::ModelState Model;
  pelvanor::mesh::MeshState Mesh;
  InversionSettings Inversion;
  TaskExchangeState Exchange;
  // A-priori boundaries of the "Set apriori boundaries " dialog, one flag per cell, layer first
  // [k][i][j]; empty without boundaries.
  pelvanor::arararofboolM AprioriBoundaryMasks;
  // The mesh constructor's options (its controls), and whether rebuilding the mesh or loading data
  // also rebuilds the 3D node mesh.
  pelvanor::mesh::MeshOptions MeshOptions;
  bool AutoBuild3DMesh = true;
  // While MeshOptions hold the settings an opened project brought: the options before it (the
  // user's, or the defaults), which a text data file opened next takes back. Empty otherwise; the
  // mesh constructor empties it when the user sets the options.
  std::optional<pelvanor::mesh::MeshOptions> MeshOptionsBeforeProject;
};

// The model side of a task, referring to project.
TaskModelInputs ModelInputs(ProjectState& project);

// Rebuilds project.Model.CellGroups for a task or a preview: the connected bodies of equal value of
// the model of groupField for "Blocks", else the layer grouping. Returns the group count.
int RebuildCellGroups(ProjectState& project, int method, int groupField);

// Number of Z cell layers of the model (0 without a model).
std::size_t ModelLayerCount(const ProjectState& project);
