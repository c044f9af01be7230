#pragma once
// The FTP window's handlers ("FTP operations") and the main window's publishing menus. Names carry
// the window, as the main window has a cmdConnect of its own.
namespace molvar {

struct Molvar;

// The window is loaded: narrow, the stored server data in the fields.
void FtpSetup_Load(Molvar& m);
void FtpSetup_cmdConnect_Click(Molvar& m);
void FtpSetup_cmdUploadButton_Click(Molvar& m);
void FtpSetup_cmdMore_Click(Molvar& m);
// The box's value is read when a warning comes.
void FtpSetup_chkNoErr_Click(Molvar& m);
void FtpSetup_cmbProtocol_Click(Molvar& m);
// Enter in any of the five server fields.
void FtpSetup_EnterKey(Molvar& m);
void FtpSetup_lstFTPdir_DoubleClick(Molvar& m);
void FtpSetup_cmdDir_Click(Molvar& m);
void FtpSetup_cmdChDir_Click(Molvar& m);
void FtpSetup_cmdMkDir_Click(Molvar& m);
void FtpSetup_cmdRmDir_Click(Molvar& m);
void FtpSetup_cmdRename_Click(Molvar& m);
void FtpSetup_cmdDelete_Click(Molvar& m);
void FtpSetup_cmdDownload_Click(Molvar& m);
void FtpSetup_cmdUpload_Click(Molvar& m);
void FtpSetup_cmdBrowse_Click(Molvar& m);

// Main window menus.
void mnuFTPsetup_Click(Molvar& m);
// 0 "Auto-ftp track data" flips; 1 asks for the upload rate.
void mnuAutoFtp_Click(Molvar& m, int index);

}  // namespace molvar
