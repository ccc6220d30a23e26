/*
 * Checks how optical discs are found in a Linux mount table and how the backup files in their
 * roots are handed on for opening. Both tests write a made-up mountinfo file into a scratch folder
 * and give its path to OpticalDrives, so no real disc has to be mounted. BackupDiscovery takes its
 * discs from that object and passes on the files it finds through a callback, which here just
 * collects the paths.
 */
#include <gtest/gtest.h>

#include <vector>

#include "backup/BackupDiscovery.h"
#include "backup/tests/Fixtures.h"
#include "platform/OpticalDrives.h"

namespace varnel {
namespace {

using test::FixtureFile;
using test::ScratchDir;

void WriteText(const std::string& path, const std::string& text) {
  FixtureFile(path, text.size()).Put(0, text.data(), text.size());
}

TEST(OpticalDrives, ReadsOpticalMountsFromTheTable) {
  const std::string table =
      "22 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw\n"
      "40 22 11:0 / /media/cd\\040rom ro,nosuid shared:20 - iso9660 /dev/sr0 ro\n"
      "41 22 11:1 / /mnt/dvd ro master:3 - udf /dev/sr1 ro\n"
      "42 22 11:2 / /mnt/z ro - vfat /dev/sr2 ro\n"
      "43 22 8:17 / /media/usb rw - vfat /dev/sdb1 rw\n"
      "44 41 8:2 / /mnt/dvd/inner rw - ext4 /dev/sda2 rw\n"
      "garbage\n"
      "45 22 0:5 / /mnt/cdromish rw - tmpfs /dev/cdromish-not-a-device rw\n";
  const auto entries = ParseMountInfo(table);
  // Eight lines go in and seven entries come out: the line "garbage" lacks the fields and is
  // dropped, without ending the parse, since the tmpfs line after it still counts.
  ASSERT_EQ(entries.size(), 7u);
  EXPECT_EQ(entries[1].mountPoint, "/media/cd rom");
  EXPECT_EQ(entries[1].fsType, "iso9660");
  EXPECT_EQ(entries[2].source, "/dev/sr1");

  ScratchDir folder;
  WriteText(folder.Path("mountinfo"), table);
  const OpticalDrives drives(folder.Path("mountinfo"));
  // /mnt/z is vfat on /dev/sr2 and is listed, so the file system type alone does not decide;
  // /mnt/cdromish is not, though its source begins like a drive's name.
  EXPECT_EQ(drives.MountPoints(), (std::vector<std::string>{"/media/cd rom", "/mnt/dvd", "/mnt/z"}));
  EXPECT_TRUE(drives.IsOnOpticalDrive("/media/cd rom/x.AJP"));
  EXPECT_TRUE(drives.IsOnOpticalDrive("/mnt/dvd"));
  EXPECT_TRUE(drives.IsOnOpticalDrive("/mnt/dvd/sub/../x"));
  EXPECT_FALSE(drives.IsOnOpticalDrive("/mnt/dvdx/x"));
  EXPECT_FALSE(drives.IsOnOpticalDrive("/mnt/dvd/inner/x")) << "a hard disk mounted inside a disc";
  EXPECT_FALSE(drives.IsOnOpticalDrive("/media/usb/x.AJP"));
  EXPECT_FALSE(drives.IsOnOpticalDrive("/home/x.AJP"));

  const OpticalDrives none(folder.Path("missing"));
  EXPECT_TRUE(none.MountPoints().empty());
  EXPECT_FALSE(none.IsOnOpticalDrive("/mnt/dvd"));
}

TEST(BackupDiscovery, OpensEveryAjpInTheRootOfEveryDisc) {
  ScratchDir folder;
  const std::string discA = folder.Path("a disc"), discB = folder.Path("b"), disk = folder.Path("disk");
  for (const auto& d : {discA, discB, disk}) std::filesystem::create_directory(d);
  for (const char* name : {"b.AJP", "a.AJP", "c.ajp", "e.AJP.txt", "f.AJPX"}) WriteText(discA + "/" + name, "x");
  std::filesystem::create_directory(discA + "/d.AJP");
  std::filesystem::create_directory(discA + "/sub");
  WriteText(discA + "/sub/g.AJP", "x");
  WriteText(discB + "/z.AJP", "x");
  WriteText(disk + "/x.AJP", "x");
  // Spaces separate the fields of the table, so the one in "a disc" has to be written as \040, the
  // form the parser turns back.
  auto escape = [](std::string s) {
    for (size_t at = 0; (at = s.find(' ', at)) != std::string::npos;) s.replace(at, 1, "\\040");
    return s;
  };
  WriteText(folder.Path("mountinfo"), "1 0 8:1 / " + escape(disk) + " rw - ext4 /dev/sda1 rw\n" + "2 0 11:0 / " +
                                          escape(discB) + " ro - udf /dev/sr1 ro\n" + "3 0 11:1 / " + escape(discA) +
                                          " ro - iso9660 /dev/sr0 ro\n");
  const OpticalDrives drives(folder.Path("mountinfo"));
  std::vector<std::string> opened;
  BackupDiscovery discovery(drives, [&](const std::string& path) { opened.push_back(path); });

  discovery.AutoSearch(0x100);
  EXPECT_TRUE(opened.empty()) << "only the low byte counts";
  discovery.AutoSearch(1);
  // The table lists b before "a disc", yet the files of "a disc" come first, and a.AJP comes
  // before b.AJP though it was written later. c.ajp, the folder d.AJP and sub/g.AJP are passed
  // over.
  EXPECT_EQ(opened, (std::vector<std::string>{discA + "/a.AJP", discA + "/b.AJP", discB + "/z.AJP"}));
  opened.clear();
  discovery.SearchDrive(disk);
  EXPECT_TRUE(opened.empty()) << "a hard disk is never searched";
}

}  // namespace
}  // namespace varnel
