// libFuzzer harness for quelta-boxsim's scenario files and what the box then
// does with them. The input up to its first zero byte is the scenario: any
// text is applied or refused, and a refusal is one short line that quotes a
// prefix of the text with its raw bytes escaped. Then the box answers a
// fixed round of every request it knows, through a restart into its
// bootloader, a flash and back, and after that the requests the rest of the
// input spells out (a length byte, then that many request bytes; length 0
// lets the clock run instead).
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "VID_EVERUZ_OVU10/box_values.h"
#include "boxsim/box.h"
#include "boxsim/scenario.h"
#include "boxsim/setting_map.h"

namespace {

using Bytes = std::vector<uint8_t>;

struct Run {
    uint32_t now = 0;
    boxsim::Box box{[this] { return now; }};

    // One host write, held to what every reply promises.
    void send(const Bytes& request) {
        const bool onBus = box.onBus();
        const size_t logged = box.log().entries().size();
        Bytes reply;
        const bool accepted = box.write(request.data(), request.size(), &reply);
        if (reply.size() > boxsim::kMaxReply || (!accepted && !reply.empty()))
            __builtin_trap();
        // Every write the box sees is logged; one it cannot see is not.
        const size_t expected = onBus ? std::min(logged + 1, boxsim::RequestLog::kKept) : logged;
        if (box.log().entries().size() != expected)
            __builtin_trap();
        if (onBus && box.log().entries().back().request != request)
            __builtin_trap();
    }

    // Lets a restart that is under way end: off the bus and back on.
    void settle() {
        for (int step = 0; step < 3; ++step) {
            const int64_t wait = box.msUntilChange();
            if (wait < 0)
                return;
            now += static_cast<uint32_t>(wait) + 1;
        }
        if (box.msUntilChange() >= 0)
            __builtin_trap();
    }

    // The bus side: the strings, and an open that stays exclusive whatever
    // the scenario's open faults refuse.
    void openAndClose() {
        std::string text;
        const bool onBus = box.onBus();
        if (box.usbString(0, &text) != onBus || box.usbString(2, &text) != onBus || box.usbString(1, &text))
            __builtin_trap();
        const bool opened = box.open();
        if ((opened && (!onBus || box.open() || !box.isOpen())) || (!onBus && box.isOpen()))
            __builtin_trap();
        box.close();
        box.queueCheckFails();
    }

    void named(uint8_t opcode, const char* name, const Bytes& payload) {
        Bytes request = {0x10, 0, opcode};
        request.insert(request.end(), name, name + std::strlen(name));
        request.insert(request.end(), payload.begin(), payload.end());
        request[1] = static_cast<uint8_t>(request.size() - 3);
        send(request);
    }

    void applicationRound();
    void bootloaderRound();
};

void Run::applicationRound() {
    send({0x11, 64, 0xE1});
    for (unsigned page = 0; page <= 24; ++page)
        send({0x11, 64, 0xE0, static_cast<uint8_t>(page)});
    send({0x11, 64, 0xE0, boxsim::kMacroPage});
    send({0x11, 0x02, 0xB9, 0x00});
    for (uint8_t prepare = 0xB4; prepare <= 0xB8; ++prepare) {
        send({0x10, 0x00, prepare});
        for (unsigned offset = 0; offset < boxsim::kEdidSize; offset += 16)
            send({0x11, 16, 0xB0, static_cast<uint8_t>(offset)});
        send({0x11, 64, 0xE1});
    }

    send({0x10, 0x04, 0xE0, 0x00, 0x02});
    send({0x10, 0x04, 0xE0, boxsim::kHotPlugSetting, 0x00});
    Bytes block = {0x10, 40, 0xE2};
    block.resize(43, 0x5A);
    send(block);
    named(0xE5, "hdrif", {4, 0x87, 0x01, 0x1A, 0x00});
    named(0xE6, "aviif", {3, 0x82, 0x02, 0x0D});
    named(0xE8, "vsiif", {3, 0x81, 0x01, 0x1B});
    named(0xEA, "cecif", {2, 0x40, 0x04});
    named(0xED, "dviif", {1, 0xE0});
    named(0xE7, "param 0", Bytes(16, 0x01));
    named(0xE7, "param 1", Bytes(16, 0x02));
    named(0xEB, "osdparam ", Bytes(28, 0x03));
    named(0xEF, "macro ", Bytes(39, 0x04));
    named(0xEC, "osdtext ", {3, 1, 0, 0, 0, 0, 'a', 'b', 'c'});
    send({0x10, 3, 0xF0, 0x21, 0x00});
    // A custom table staged whole, committed, and presented in custom mode.
    for (unsigned offset = 0; offset < boxsim::kEdidSize; offset += 8) {
        Bytes write = {0x10, 0x08, 0xB0, 7, static_cast<uint8_t>(offset)};
        write.resize(13, static_cast<uint8_t>(offset));
        send(write);
    }
    send({0x10, 0x08, 0xB1, 7});
    send({0x10, 0x04, 0xE0, boxsim::kFactoryResetSetting, 0x03});
    for (unsigned page = 0; page <= 24; ++page)
        send({0x11, 64, 0xE0, static_cast<uint8_t>(page)});

    Bytes boot = {0x00, 0x16, 0xA8, 0x00, 0x00, 0x15};
    boot.insert(boot.end(), boxvalues::kBootModePhrase, boxvalues::kBootModePhrase + 16);
    boot.resize(32, 0x00);
    send(boot);
    settle();
}

void Run::bootloaderRound() {
    send({0x00});
    send({0x06, 0xA5, 0xF1});
    send({0x01, 29});
    send({0x02});
    for (uint8_t half = 0; half < 2; ++half) {
        Bytes write = {0x03, half};
        write.resize(2 + 256, 0x11);
        send(write);
    }
    const uint16_t signature = boxvalues::kValidationSignature;
    send({0x07, static_cast<uint8_t>(signature & 0xFF), static_cast<uint8_t>(signature >> 8)});
    send({0x00});
    send({0x05});
    settle();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const uint8_t* end = data + size;
    const uint8_t* split = static_cast<const uint8_t*>(std::memchr(data, 0, size));
    if (!split)
        split = end;

    Run run;
    std::string error;
    boxsim::ApplyScenario(std::string(data, split), &run.box, &error);
    for (const char c : error)
        if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7F)
            __builtin_trap();
    // One short line, however long the word it quotes.
    if (error.size() > 320)
        __builtin_trap();

    // Both rounds run whichever firmware the scenario started.
    run.openAndClose();
    run.applicationRound();
    run.openAndClose();
    run.bootloaderRound();
    run.openAndClose();
    run.send({0x11, 64, 0xE0, 0x00});

    const uint8_t* at = split == end ? end : split + 1;
    while (at < end) {
        const size_t length = *at++ % (boxsim::kMaxReply + 1);
        if (length == 0) {
            run.now += at < end ? static_cast<uint32_t>(*at++) * 8 : 0;
            if (run.box.msUntilChange() >= 0 && at < end && (*at & 1))
                run.settle();
            continue;
        }
        const size_t taken = std::min<size_t>(length, static_cast<size_t>(end - at));
        run.send(Bytes(at, at + taken));
        at += taken;
    }
    return 0;
}
