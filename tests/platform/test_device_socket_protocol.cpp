// Framing of the device socket messages, read one direction at a time.
#include <QtTest>

#include <vector>

#include "device_socket_protocol.h"

using namespace usb::wire;

Q_DECLARE_METATYPE(std::vector<uint8_t>)
Q_DECLARE_METATYPE(usb::wire::Direction)
Q_DECLARE_METATYPE(usb::wire::ReadResult)

namespace {

// Narrows each int to a byte, so chars, lengths and raw values mix in one list.
std::vector<uint8_t> Bytes(std::initializer_list<int> values)
{
    std::vector<uint8_t> out;
    for (int v : values)
        out.push_back(static_cast<uint8_t>(v));
    return out;
}

// The three-byte header is the type, then the length high byte first, so a length of 258 gives 01
// 02.
std::vector<uint8_t> Header(char type, size_t length)
{
    return Bytes({type, int(length >> 8), int(length & 0xFF)});
}

// A whole message whose payload runs 1, 8, 15 and on (i*7+1 cut to a byte), so the payload bytes
// are not all alike.
std::vector<uint8_t> Msg(char type, size_t length)
{
    std::vector<uint8_t> out = Header(type, length);
    for (size_t i = 0; i < length; ++i)
        out.push_back(static_cast<uint8_t>(i * 7 + 1));
    return out;
}

}  // namespace

class TestDeviceSocketProtocol : public QObject {
    Q_OBJECT
private slots:
    void parse_data();
    void parse();
    void appendWritesHeaderBigEndian();
    void appendRefusesOverlongPayload();
    void readerSplitsAndJoins();
    void readerStaysMalformed();
};

// Each row names a direction, the input bytes, the expected result and, for Message rows only, the
// payload length; the other rows carry 0.
void TestDeviceSocketProtocol::parse_data()
{
    QTest::addColumn<Direction>("direction");
    QTest::addColumn<std::vector<uint8_t>>("bytes");
    QTest::addColumn<ReadResult>("result");
    QTest::addColumn<int>("payloadLength");

    const auto H = Direction::HostToDevice;
    const auto D = Direction::DeviceToHost;
    const auto M = ReadResult::Message;
    const auto N = ReadResult::NeedMore;
    const auto X = ReadResult::Malformed;

    // Host to device: the lengths each request allows.
    QTest::newRow("S option") << H << Msg('S', 1) << M << 1;
    // S takes exactly one option byte, so none or two is malformed.
    QTest::newRow("S empty") << H << Msg('S', 0) << X << 0;
    QTest::newRow("S two bytes") << H << Msg('S', 2) << X << 0;
    QTest::newRow("O") << H << Msg('O', 0) << M << 0;
    QTest::newRow("O with payload") << H << Msg('O', 1) << X << 0;
    QTest::newRow("W empty") << H << Msg('W', 0) << M << 0;
    // 258 needs both length bytes, so the high byte is read too. 0xFFFF is the largest length the
    // header can hold.
    QTest::newRow("W 258") << H << Msg('W', 258) << M << 258;
    QTest::newRow("W largest") << H << Msg('W', 0xFFFF) << M << 0xFFFF;
    // F takes exactly two bytes, while O and C take none.
    QTest::newRow("F") << H << Msg('F', 2) << M << 2;
    QTest::newRow("F one byte") << H << Msg('F', 1) << X << 0;
    QTest::newRow("C") << H << Msg('C', 0) << M << 0;
    QTest::newRow("C with payload") << H << Msg('C', 3) << X << 0;
    // Lowercase answer types and D are valid only from the device, so the host side rejects them.
    // Uppercase requests are likewise rejected from the device below.
    QTest::newRow("answer type from host") << H << Msg('o', 1) << X << 0;
    QTest::newRow("D from host") << H << Msg('D', 4) << X << 0;
    QTest::newRow("unknown from host") << H << Msg('Z', 0) << X << 0;
    // Device to host.
    QTest::newRow("s text") << D << Msg('s', 4) << M << 4;
    QTest::newRow("s empty text") << D << Msg('s', 0) << M << 0;
    QTest::newRow("e") << D << Msg('e', 0) << M << 0;
    QTest::newRow("e with payload") << D << Msg('e', 1) << X << 0;
    QTest::newRow("o") << D << Msg('o', 1) << M << 1;
    QTest::newRow("o empty") << D << Msg('o', 0) << X << 0;
    QTest::newRow("o two bytes") << D << Msg('o', 2) << X << 0;
    QTest::newRow("w") << D << Msg('w', 1) << M << 1;
    QTest::newRow("w empty") << D << Msg('w', 0) << X << 0;
    QTest::newRow("f") << D << Msg('f', 0) << M << 0;
    QTest::newRow("f with payload") << D << Msg('f', 2) << X << 0;
    QTest::newRow("c") << D << Msg('c', 0) << M << 0;
    QTest::newRow("D 64") << D << Msg('D', 64) << M << 64;
    QTest::newRow("request type from device") << D << Msg('W', 1) << X << 0;
    QTest::newRow("unknown from device") << D << Msg('x', 0) << X << 0;
    // Partial input.
    QTest::newRow("nothing") << D << std::vector<uint8_t>{} << N << 0;
    QTest::newRow("type only") << D << Bytes({'D'}) << N << 0;
    QTest::newRow("half a length") << D << Bytes({'D', 0}) << N << 0;
    QTest::newRow("payload short") << D << Bytes({'D', 0, 3, 9, 9}) << N << 0;
    // An unknown type, or a length its type cannot have, is malformed as soon as that byte is
    // seen, without waiting for the rest.
    QTest::newRow("unknown type alone") << D << Bytes({'?'}) << X << 0;
    QTest::newRow("bad length before payload") << D << Header('o', 5) << X << 0;
}

// On a Message the frame points into the input at offset 3 rather than holding a copy. frameSize
// counts header and payload, e.g. 261 for W 258.
void TestDeviceSocketProtocol::parse()
{
    QFETCH(Direction, direction);
    QFETCH(std::vector<uint8_t>, bytes);
    QFETCH(ReadResult, result);
    QFETCH(int, payloadLength);

    usb::wire::Frame frame;
    size_t frameSize = 0;
    QCOMPARE(ParseFrame(direction, bytes.data(), bytes.size(), &frame, &frameSize), result);
    if (result == ReadResult::Message) {
        QCOMPARE(frame.type, bytes[0]);
        QCOMPARE(frame.length, size_t(payloadLength));
        QCOMPARE(frameSize, size_t(3 + payloadLength));
        QCOMPARE(frame.payload, bytes.data() + 3);
    }
}

void TestDeviceSocketProtocol::appendWritesHeaderBigEndian()
{
    // A 0x0102-byte payload checks both header bytes. The second message is appended after the
    // first, so out grows to 3 + 258 + 3 bytes and ends with O 00 00.
    std::vector<uint8_t> out;
    const std::vector<uint8_t> payload(0x0102, 0xAB);
    QVERIFY(AppendMessage(&out, kData, payload.data(), payload.size()));
    QVERIFY(AppendMessage(&out, kOpen));
    QCOMPARE(out.size(), size_t(3 + 0x0102 + 3));
    QCOMPARE(std::vector<uint8_t>(out.begin(), out.begin() + 3), Bytes({'D', 0x01, 0x02}));
    QCOMPARE(out[3 + 0x0101], uint8_t(0xAB));
    QCOMPARE(std::vector<uint8_t>(out.end() - 3, out.end()), Bytes({'O', 0, 0}));
}

void TestDeviceSocketProtocol::appendRefusesOverlongPayload()
{
    // 0x10000 does not fit the two-byte length, so AppendMessage returns false and out stays
    // empty.
    std::vector<uint8_t> out;
    const std::vector<uint8_t> payload(0x10000, 0);
    QVERIFY(!AppendMessage(&out, kWrite, payload.data(), payload.size()));
    QVERIFY(out.empty());
}

void TestDeviceSocketProtocol::readerSplitsAndJoins()
{
    // Three device messages fed one byte at a time, then all at once.
    std::vector<uint8_t> stream = Bytes({'D', 0, 2, 0x11, 0x22, 'w', 0, 1, 0, 'f', 0, 0});
    const std::vector<uint8_t> types = Bytes({'D', 'w', 'f'});
    const std::vector<std::vector<uint8_t>> payloads = {Bytes({0x11, 0x22}), Bytes({0}), {}};

    // After every chunk the loop drains all whole messages and expects NeedMore. With one-byte
    // chunks the reader must therefore hold partial headers and payloads between appends.
    for (size_t chunk : {size_t(1), stream.size()}) {
        FrameReader reader(Direction::DeviceToHost);
        std::vector<uint8_t> gotTypes;
        std::vector<std::vector<uint8_t>> gotPayloads;
        for (size_t at = 0; at < stream.size(); at += chunk) {
            reader.append(stream.data() + at, std::min(chunk, stream.size() - at));
            usb::wire::Frame frame;
            ReadResult r;
            while ((r = reader.next(&frame)) == ReadResult::Message) {
                gotTypes.push_back(frame.type);
                gotPayloads.emplace_back(frame.payload, frame.payload + frame.length);
            }
            QCOMPARE(r, ReadResult::NeedMore);
        }
        QCOMPARE(gotTypes, types);
        QCOMPARE(gotPayloads, payloads);
    }
}

// o needs one byte, so length 2 is malformed. The reader then keeps answering Malformed even when
// a valid f follows, until reset() drops its state and buffered bytes.
void TestDeviceSocketProtocol::readerStaysMalformed()
{
    FrameReader reader(Direction::DeviceToHost);
    const std::vector<uint8_t> bad = Bytes({'o', 0, 2, 0, 0});
    reader.append(bad.data(), bad.size());
    usb::wire::Frame frame;
    QCOMPARE(reader.next(&frame), ReadResult::Malformed);
    const std::vector<uint8_t> good = Bytes({'f', 0, 0});
    reader.append(good.data(), good.size());
    QCOMPARE(reader.next(&frame), ReadResult::Malformed);
    reader.reset();
    reader.append(good.data(), good.size());
    QCOMPARE(reader.next(&frame), ReadResult::Message);
    QCOMPARE(frame.type, uint8_t('f'));
}

QTEST_GUILESS_MAIN(TestDeviceSocketProtocol)
#include "test_device_socket_protocol.moc"
