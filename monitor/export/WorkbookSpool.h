#pragma once
// The temporary file in which the workbook library keeps the sheet's rows until the workbook is
// closed. The library closes it itself only once it has copied rows out of it: a sheet that stayed
// empty, a workbook dropped unsaved or one whose saving failed early would leave it open, and a
// process that makes many workbooks would run out of files. The spool knows whether the library
// closed it and closes it otherwise. It also keeps the reason of a failed write, which stdio forgets.
#include "monitor/export/FileSink.h"
#include <QByteArray>
#include <cstdio>

class WorkbookSpool
{
public:
    explicit WorkbookSpool(WriteCall writeCall);
    ~WorkbookSpool(); // Close()
    WorkbookSpool(const WorkbookSpool&) = delete;
    WorkbookSpool& operator=(const WorkbookSpool&) = delete;

    // An unnamed file in `folder`; errno of the failure, 0 on success.
    int Open(const QByteArray& folder);
    FILE* Stream() const { return stream; } // null once closed, by the library or by Close()
    int ErrorNumber() const { return errorNumber; }
    void Close();

private:
    static ssize_t Read(void* cookie, char* data, std::size_t size);
    static ssize_t Write(void* cookie, const char* data, std::size_t size);
    static int Seek(void* cookie, off64_t* offset, int whence);
    static int CloseFile(void* cookie);

    WriteCall systemWrite;
    int fd = -1;
    FILE* stream = nullptr;
    int errorNumber = 0;
};
