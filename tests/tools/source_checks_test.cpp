// The source-tree checks run by `make test`, on small fixture trees: the
// map check (every .cpp and .h listed in its folder's README.md map, no map
// line naming a file that is not there) and the layer check (no include of
// a layer above the file's own, from a subfolder as from the layer folder)
// and the private-header check (a storage header private to storage or to
// one of its areas included only from inside it).
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "support/qdrun.h"

namespace {

namespace fs = std::filesystem;

// Tests the source-tree check scripts by running the real scripts on small made-up trees. Each
// test is a table of cases; for each case the tree is written to a temporary folder, the script
// runs on it through the shell, and its exit status and output are compared with what the case
// expects. Passing trees are listed beside failing ones, so a script that refuses everything is
// caught as surely as one that accepts everything. The cases share nothing but constant text.
struct ToolRun {
  int status = -1;
  std::string out;
};

// Runs tools/NAME over the tree at `root`; its exit status and output.
ToolRun run_tool(const std::string& name, const std::string& root) {
  // The quotes keep a path with spaces as one argument. 2>&1 joins error output to the text read
  // through the pipe, so a message is found whichever stream the script prints it on.
  std::string cmd = "bash '" + std::string(QD_SOURCE_DIR) + "/tools/" + name + "' '" + root + "' 2>&1";
  ToolRun r;
  FILE* p = popen(cmd.c_str(), "r");
  // Without a process the status stays -1, which no case expects, so the case fails instead of
  // passing unrun.
  if (p == nullptr) return r;
  char buf[512];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
  // Comes after the output was read to its end: closing the pipe earlier could stop a script that
  // is still printing and change its status.
  int st = pclose(p);
  // A script ended by a signal has no exit code and is given -1.
  r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  return r;
}

using Tree = std::vector<std::pair<std::string, std::string>>;  // path, text

// Paths are relative to root and use forward slashes; a path given twice keeps the later text.
void write_tree(const std::string& root, const Tree& tree) {
  for (const auto& [path, text] : tree) {
    fs::path p = fs::path(root) / path;
    fs::create_directories(p.parent_path());
    // The stream is a temporary, closed at the end of this statement, so the file is complete
    // before a script reads it. Binary mode writes the text byte for byte.
    std::ofstream(p, std::ios::binary) << text;
  }
}

// Lists exactly two files. The cases below set it against a tree with both, a tree with a third
// file the map lacks, and a tree without btree.h, which makes the map's last line stale.
const char kMapBoth[] = "# btree\n\nThe index.\n\n## Map\n\n- `btadd.cpp` — adds a key.\n- `btree.h` — the index.\n";

// A fixture tree, the exit status the check must give on it and a text
// its output must hold.
struct CheckCase {
  const char* what;
  Tree tree;
  int status;
  // Searched for anywhere in the output, so it may be just the start of a message.
  std::string named;
};

void expect_cases(const std::string& tool, const std::vector<CheckCase>& cases) {
  for (const CheckCase& c : cases) {
    SCOPED_TRACE(c.what);
    // A new folder for each case, so files of one tree cannot satisfy or upset the check of the
    // next.
    qdtest::TempDir dir;
    write_tree(dir.path(), c.tree);
    ToolRun r = run_tool(tool, dir.path());
    // EXPECT rather than ASSERT: a wrong status still lets the text be checked and the remaining
    // cases run, and the script's output is shown with the failure.
    EXPECT_EQ(r.status, c.status) << r.out;
    EXPECT_NE(r.out.find(c.named), std::string::npos) << r.out;
  }
}

TEST(MapCheck, ListsEveryMissingOrStaleEntryByName) {
  // The cases fix what counts as an entry: a list line in the map of the file's own folder,
  // holding the whole name. Prose naming pool.cpp does not count, nor does the parent's map, nor
  // ble.h for le.h. In the other direction, a line with a path such as core/le.h is neither an
  // entry of ui/ nor a stale one, and build-test/ passes although it has a source and no map.
  const std::vector<CheckCase> cases = {
      {"every file listed", {{"storage/btree/btadd.cpp", ""}, {"storage/btree/btree.h", ""},
                             {"storage/btree/README.md", kMapBoth}}, 0, "map check passed"},
      {"a source file left out",
       {{"storage/btree/btadd.cpp", ""}, {"storage/btree/btree.h", ""}, {"storage/btree/btscn.cpp", ""},
        {"storage/btree/README.md", kMapBoth}},
       1, "storage/btree/btscn.cpp: not listed in storage/btree/README.md"},
      {"a header left out",
       {{"ui/x.cpp", ""}, {"ui/x.h", ""}, {"ui/README.md", "# ui\n\n- `x.cpp` — x.\n"}},
       1, "ui/x.h: not listed in ui/README.md"},
      {"named in prose only, not on a map line",
       {{"core/pool.cpp", ""}, {"core/README.md", "# core\n\nThe pool lives in `pool.cpp`.\n"}},
       1, "core/pool.cpp: not listed"},
      {"listed only in the parent folder's map",
       {{"expr/README.md", "# expr\n\n- `gvar.cpp` — variables.\n"}, {"expr/gvars/gvar.cpp", ""},
        {"expr/gvars/README.md", "# gvars\n\nVariables.\n"}},
       1, "expr/gvars/gvar.cpp: not listed in expr/gvars/README.md"},
      {"a folder of sources without a map", {{"values/conval.cpp", ""}}, 1,
       "values: no README.md map"},
      {"a map line naming a file that is gone",
       {{"storage/btree/btadd.cpp", ""}, {"storage/btree/README.md", kMapBoth}},
       1, "storage/btree/README.md: lists btree.h, which is not in storage/btree/"},
      {"a name that is only the end of a listed one",
       {{"core/le.h", ""}, {"core/ble.h", ""}, {"core/README.md", "# core\n\n- `ble.h` — bytes.\n"}},
       1, "core/le.h: not listed"},
      {"a map line naming another folder's file is no entry of this one",
       {{"ui/x.cpp", ""}, {"ui/README.md", "# ui\n\n- `x.cpp` — x.\n- `core/le.h` — the bytes it uses.\n"}},
       0, "map check passed"},
      {"build folders are not checked",
       {{"core/le.h", ""}, {"core/README.md", "# core\n\n- `le.h` — bytes.\n"}, {"build-test/gen.cpp", ""}},
       0, "map check passed"},
  };
  expect_cases("check_maps.sh", cases);
}

TEST(LayerCheck, AnUpwardIncludeFailsFromAnyDepthOfItsLayer) {
  const std::vector<CheckCase> cases = {
      {"a subfolder includes a lower layer's subfolder",
       {{"storage/btree/btadd.cpp", "#include \"core/pool.h\"\n#include \"storage/rows/rowstore.h\"\n"}}, 0,
       "layer check passed"},
      {"a subfolder includes a higher layer",
       {{"storage/btree/btadd.cpp", "#include \"define/tables/tablework.h\"\n"}}, 1,
       "storage/btree/btadd.cpp:1: includes define/ from the storage layer"},
      {"a layer folder includes a higher layer's subfolder",
       {{"core/pool.cpp", "#include <cstdint>\n#include \"ui/screen/screen.h\"\n"}}, 1,
       "core/pool.cpp:2: includes ui/ from the core layer"},
      {"a header two folders down includes a higher layer",
       {{"expr/store/deep/x.h", "  #  include \"shell/globals.h\"\n"}}, 1,
       "expr/store/deep/x.h:1: includes shell/ from the expr layer"},
      {"the fault double is for tests only",
       {{"storage/files/dbopen.cpp", "#include \"host/dos/faultdos.h\"\n"}}, 1,
       "a test-only host header in the program"},
  };
  expect_cases("check_layers.sh", cases);
}

// The second line is the marker the check looks for. Its owner is all of storage/, so a file in
// storage/btree/ may include this header though it lies in storage/files/.
const char kPrivateStorage[] = "// The file control records.\n// Private to storage/.\n#pragma once\n";
// A narrower owner: here even the other storage areas are outside.
const char kPrivateRows[] = "// Window helpers.\n// Private to storage/rows/.\n#pragma once\n";
// Has no marker line, so it may be included from any layer this check looks at.
const char kPublic[] = "// The row store.\n#pragma once\n";

TEST(PrivateCheck, APrivateHeaderIsIncludedOnlyFromInsideItsOwner) {
  // Each of the two areas pairs its private header with a public one, because an area holding
  // private headers alone is itself reported. Without the public ones even the passing cases would
  // fail.
  const Tree base = {{"storage/files/fctl.h", kPrivateStorage}, {"storage/files/dbfile.h", kPublic},
                     {"storage/rows/rowwin.h", kPrivateRows}, {"storage/rows/rowstore.h", kPublic}};
  // Adds to a copy of the base, so each case starts from the same four headers.
  auto with = [&](Tree more) {
    Tree t = base;
    t.insert(t.end(), more.begin(), more.end());
    return t;
  };
  // Owners are matched as whole folders: storage/rowsx/ is outside storage/rows/ although the
  // names begin alike. A marker must name a folder its header lies in, so btree.h cannot be
  // private to storage/rows/; btindex.h is there to keep that case from also failing for want of a
  // public header. The words "Not private to storage/." are prose and leave dbchk.h open to
  // shell/, and files under tests/ are exempt.
  const std::vector<CheckCase> cases = {
      {"every include from inside",
       with({{"storage/btree/btget.cpp", "#include \"storage/files/fctl.h\"\n"},
             {"storage/rows/locrow.cpp", "#include \"storage/rows/rowwin.h\"\n"},
             {"define/rules/rulrow.cpp", "#include \"storage/rows/rowstore.h\"\n"}}),
       0, "private-header check passed"},
      {"a storage-private header from the layer above",
       with({{"define/rules/rulrow.cpp", "#include <cstdint>\n#include \"storage/files/fctl.h\"\n"}}), 1,
       "define/rules/rulrow.cpp:2: includes storage/files/fctl.h, which is private to storage/"},
      {"an area-private header from another area",
       with({{"storage/btree/btget.cpp", "  #  include \"storage/rows/rowwin.h\"\n"}}), 1,
       "storage/btree/btget.cpp:1: includes storage/rows/rowwin.h, which is private to storage/rows/"},
      {"an area-private header from a folder whose name starts like the area's",
       with({{"storage/rowsx/a.h", kPublic}, {"storage/rowsx/a.cpp", "#include \"storage/rows/rowwin.h\"\n"}}),
       1, "storage/rowsx/a.cpp:1: includes storage/rows/rowwin.h"},
      {"a header private to an area not its own",
       with({{"storage/btree/btree.h", "// Nodes.\n// Private to storage/rows/.\n"},
             {"storage/btree/btindex.h", kPublic}}),
       1, "storage/btree/btree.h: private to storage/rows/, which is not its own area"},
      {"an area of private headers only",
       with({{"storage/check/dbdamg.h", "// Damage.\n// Private to storage/check/.\n"}}), 1,
       "storage/check: no public header"},
      {"the marker in prose is no marker",
       with({{"storage/check/dbchk.h", "// Not private to storage/.\n"},
             {"shell/x.cpp", "#include \"storage/check/dbchk.h\"\n"}}),
       0, "private-header check passed"},
      {"tests may include any header",
       with({{"tests/storage/row_test.cpp", "#include \"storage/rows/rowwin.h\"\n"}}), 0,
       "private-header check passed"},
  };
  expect_cases("check_private.sh", cases);
}

}  // namespace
