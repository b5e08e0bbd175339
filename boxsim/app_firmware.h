#pragma once
// The box's application firmware: one host request in, the reply bytes out.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "box_state.h"

namespace boxsim {

struct Outcome {
    enum class Kind { Reply, Malformed, EnterBootloader };
    Kind kind = Kind::Reply;
    // Why a request was refused, or an event worth a line in the log.
    std::string note;
};

class AppFirmware {
public:
    explicit AppFirmware(BoxState* state);

    // A malformed request leaves `reply` empty and the state as it was.
    Outcome handle(const uint8_t* request, size_t size, std::vector<uint8_t>* reply);

    // How many settings reads after the B4 prepare report the busy bit.
    void setBusyReadsAfterPrepare(int reads) { busyReadsAfterPrepare_ = reads; }
    int busyReadsAfterPrepare() const { return busyReadsAfterPrepare_; }
    // The settings and EDID tables as they are now become what a factory
    // reset brings back.
    void snapshotFactory();
    int hotPlugCount() const { return hotPlugCount_; }

private:
    Outcome read(const uint8_t* request, size_t size, std::vector<uint8_t>* reply);
    Outcome write(const uint8_t* request, size_t size);

    Outcome readPage(const uint8_t* request, size_t size, std::vector<uint8_t>* reply);
    Outcome readBlock(const uint8_t* request, size_t size, std::vector<uint8_t>* reply);
    Outcome readPcbRevision(const uint8_t* request, size_t size, std::vector<uint8_t>* reply);
    Outcome writeSetting(const uint8_t* request, size_t size);
    Outcome writeBlock(const uint8_t* request, size_t size);
    void factoryReset(uint8_t what);

    // Named records and byte lists (app_firmware_records.cpp).
    Outcome writeByteList(const uint8_t* request, size_t size);
    Outcome writeRecord(const uint8_t* request, size_t size);
    Outcome writeOsdText(const uint8_t* request, size_t size);
    Outcome writeRs232(const uint8_t* request, size_t size);
    void storeOnPage(unsigned page, const uint8_t* data, size_t size);

    // EDIDs (app_firmware_edid.cpp).
    Outcome prepareEdid(uint8_t opcode, size_t size);
    Outcome readEdidBlock(const uint8_t* request, size_t size, std::vector<uint8_t>* reply);
    Outcome writeEdidBlock(const uint8_t* request, size_t size);
    Outcome commitEdid(const uint8_t* request, size_t size);

    static bool IsBootModeRequest(const uint8_t* request, size_t size);

    BoxState* state_;
    std::array<uint8_t, kBlockSize> factoryBlock_{};
    std::array<Edid, kCustomTables> factoryTables_{};
    Edid prepared_{};
    Edid staging_{};
    int stagingTable_ = 0;  // 0: nothing staged
    int busyReadsAfterPrepare_ = 3;
    int busyReadsLeft_ = 0;
    int hotPlugCount_ = 0;
};

}  // namespace boxsim
