// Temporary files are known by the process that made them: what a dead process left is
// swept by the next one, what a running process holds is left alone.
#include "platform/ProcessFiles.h"

#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <sys/wait.h>
#include <unistd.h>

namespace kestrum {
namespace {

namespace fs = std::filesystem;

// The id of a process that has ended.
pid_t DeadProcess() {
    const pid_t pid = fork();
    if (pid == 0) _exit(0);
    waitpid(pid, nullptr, 0);
    return pid;
}

std::vector<std::string> Under(const std::string& folder) {
    std::vector<std::string> found;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        found.push_back(fs::relative(entry.path(), folder).string());
    std::sort(found.begin(), found.end());
    return found;
}

TEST(ProcessFiles, WhatDeadProcessesLeftIsSweptAndNothingElse) {
    testing::TempDir dir;
    const std::string dead = std::to_string(DeadProcess()), live = std::to_string(getppid());
    const std::string own = std::to_string(getpid());
    for (const std::string& folder : {"kestrum-" + dead, "kestrum-" + live, "kestrum-" + own}) {
        fs::create_directory(dir.File(folder));
        fs::permissions(dir.File(folder), fs::perms::owner_all, fs::perm_options::replace);  // as ours are made
        dir.Write(folder + "/a.jpg", "left");
    }
    for (const std::string& name :
         {"kestrum-" + dead + "-view-x.jpg", "kestrum-" + live + "-view-x.jpg", ".kestrum-" + dead + "-x.tmp",
          ".kestrum-" + live + "-x.tmp", std::string("kestrum-x.jpg")})
        dir.Write(name, "left");

    std::string made;
    const int fd = InProcessFolder(dir.Path(), [&](const std::string& folder) {
        made = folder + "/b.jpg";
        return open(made.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    });
    ASSERT_GE(fd, 0);
    close(fd);
    EXPECT_EQ(made, dir.Path() + "kestrum-" + own + "/b.jpg");
    // The temporary folder: a dead process's folder and files go; this process's folder,
    // which only a dead process of the same id can have left, is emptied before use.
    std::vector<std::string> left = {".kestrum-" + dead + "-x.tmp",
                                     ".kestrum-" + live + "-x.tmp",
                                     "kestrum-" + live,
                                     "kestrum-" + live + "-view-x.jpg",
                                     "kestrum-" + live + "/a.jpg",
                                     "kestrum-" + own,
                                     "kestrum-" + own + "/b.jpg",
                                     "kestrum-x.jpg"};
    std::sort(left.begin(), left.end());
    EXPECT_EQ(Under(dir.Path()), left);

    // Beside outputs: the hidden temporary files of dead processes.
    SweepDeadProcessFiles(dir.Path());
    EXPECT_FALSE(fs::exists(dir.File(".kestrum-" + dead + "-x.tmp")));
    EXPECT_TRUE(fs::exists(dir.File(".kestrum-" + live + "-x.tmp")));

    // The folder goes with its last file.
    EXPECT_TRUE(RemoveProcessFile(made));
    EXPECT_FALSE(fs::exists(dir.File("kestrum-" + own)));
}

TEST(ProcessFiles, OnlyAFolderClosedToOthersIsUsed) {
    testing::TempDir dir;
    fs::create_directory(dir.File("kestrum-" + std::to_string(getpid())));
    fs::permissions(dir.File("kestrum-" + std::to_string(getpid())), fs::perms::all);
    bool called = false;
    EXPECT_EQ(InProcessFolder(dir.Path(),
                              [&](const std::string&) {
                                  called = true;
                                  return 0;
                              }),
              -1);
    EXPECT_FALSE(called);
}

}  // namespace
}  // namespace kestrum
