#pragma once
// The binary project file ".pvn": a plain sequence of 8-byte little-endian doubles in the
// double-record encoding of exchange/double_record.h (integers and Booleans as doubles, arrays as a
// count followed by their elements, strings as a length followed by one code point per record).
// The first record is the version; the records follow in a fixed order, some of them only from a
// given version on (the gates below). Read and write functions work on the observation data, the
// model, the mesh and the plain records of ProjectExtras. GUI thread only; not re-entrant.

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "data/data_state.h"
#include "data/project_records.h"
#include "exchange/double_record.h"
#include "mesh/mesh_state.h"
#include "model/model_state.h"

namespace pelvanor::data {

// Version written into every file, and the range of versions the reader accepts (inclusive); a
// file newer than kProjectVersion within the range is read by the kProjectVersion layout.
inline constexpr int32_t kProjectVersion = 1209;
inline constexpr int32_t kProjectVersionBase = 1200;
inline constexpr int32_t kProjectVersionLast = kProjectVersionBase + 1000;

// First versions that hold a record; older files lack it (what the reader does then is noted).
inline constexpr int32_t kGateMisfitAndLineSearch = 1201;  // records 82-84; kept as they are
inline constexpr int32_t kGatePointSensorHeight = 1202;    // point item 12; MissingValue
inline constexpr int32_t kGatePointDerivatives = 1204;     // point item 10; MissingValue
inline constexpr int32_t kGateBackgroundExtras = 1205;     // records 40-42 and the 3D picture's last
                                                           // two fields; kept as they are
inline constexpr int32_t kGateGroupingBox = 1206;          // record 85; kept as it is
inline constexpr int32_t kGateScaledX = 1207;              // point x stored times kProjectXScale
inline constexpr int32_t kGateBlankingPolygon = 1208;      // record 3; empty polygon
inline constexpr int32_t kGateView3D = 1209;               // records 4-15; 3D zoom 50, others kept

// Factor applied to a point's x from kGateScaledX on (the reader divides by it). 1 keeps x exact.
inline constexpr double kProjectXScale = 1.0;
// 3D chart zoom given to files that lack records 4-15.
inline constexpr int32_t kDefaultView3DZoom = 50;

// Doubles per point record of the current layout.
inline constexpr int kPointRecords = 14;

// The states a project file holds, by reference. Reading assigns them only on success.
struct ProjectRefs {
  DataState& Data;
  model::ModelState& Model;
  mesh::MeshState& Mesh;
  ProjectExtras& Extras;
};

// The records of a project in the layout of version (kProjectVersionBase .. kProjectVersion; older
// layouts leave out the records their version lacks). withCalculated writes the calculated values
// as the data: slots 7, 2 and 3 from slot 3, weight 1, slots 9-11 MissingValue, record 20 true.
// Point slots 12 and 13 are not stored.
std::vector<double> EncodeProject(const ProjectRefs& project, bool withCalculated,
                                  int32_t version = kProjectVersion);

enum class ProjectReadResult {
  kRead,        // the states now hold the file's content
  kNotProject,  // empty, the first record is no version in range, or only zeros follow the
                // version: try the text form
  kCorrupt,     // a version in range but the content is truncated or malformed
};

// True when first, a file's first record, is a version in the range the reader accepts.
bool IsProjectVersion(double first);

// True when path is a regular file (a link is followed) that the reader takes for a binary project
// by its first record (IsProjectVersion), whole or damaged; false for anything else, a text data
// file, a zipped project or a file that cannot be read among them.
bool StartsAsProject(const std::filesystem::path& path);

// Decodes records, taken from the source a block at a time as they are needed, into copies of the
// target states, which are assigned only when every record was read; on any other result nothing
// changes and error says why (without a file name). Every count is checked before its array is
// reserved: against the records that can remain, against the most the program makes of its item
// and the count it is tied to (a line's distances and stations), and its elements' memory (each
// array's heap block included) against a limit: texts and settings against what the readers' rule
// (ReaderMemoryBytes) gives the inputBytes the records come from (the file, zipped or not), the
// content (the points, the survey lines, the mesh stations, the topography, the model and the
// mesh) against that or kMaxProjectContentBytes, whichever is more, so that the program opens what
// it writes however well that zips. An array of the model or the mesh holds at most the elements
// the largest project's records hold, level by level (the mesh constructor makes models larger
// than the engine takes), and a row inside one that is not empty is never empty; its outer levels grow as their rows are
// read, and every other array is reserved at its count once. A file of a version this program
// writes ends with its last item (older files of these versions carry nothing after it): anything
// after it is refused. A newer file within the range is read by the current layout and what
// follows that layout is left unread. A version followed by a layout of zeros only (no value, no
// count, no text) is no project. After reading, own sensor heights (slot 8) are made
// non-negative, an empty ObsSettings gets its defaults and a non-empty one is normalised to 25
// entries.
ProjectReadResult DecodeProject(exchange::RecordSource& source, std::uint64_t inputBytes, const ProjectRefs& target,
                                std::string& error);
// The same for records in memory.
ProjectReadResult DecodeProject(std::span<const double> records, const ProjectRefs& target, std::string& error);

// Reads the file at path a block at a time (see DecodeProject). A file that cannot be read, is
// shorter than one record or larger than kMaxInflatedProjectBytes, or that DecodeProject finds no
// project is kNotProject; one that starts with a version and ends inside a record is kCorrupt.
// Errors name the file; damage, when given, is set to what is wrong in a kCorrupt file.
ProjectReadResult ReadProjectFile(const std::filesystem::path& path, const ProjectRefs& target, std::string& error,
                                  std::string* damage = nullptr);

// The file's bytes: the records as little-endian doubles.
std::string ProjectBytes(std::span<const double> records);

}  // namespace pelvanor::data
