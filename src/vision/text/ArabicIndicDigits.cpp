#include "vision/text/ArabicIndicDigits.h"

#include <leptonica/allheaders.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <limits>
#include <numeric>
#include <string_view>

#include "support/Text.h"
#include "vision/text/ArabicFaintDigits.h"
#include "vision/text/ScriptText.h"
#include "vision/text/TemplateShapes.h"

namespace kelvora {
namespace {

using TemplateShapes::Features;

struct Template {
    char32_t glyph;
    float proportion;       // width over height
    float top;              // relative to the face's digits: baseline 0, the digits' top -1
    float bottom;
    const char* crossings;  // per band of rows, then of columns: the most ink runs one line crosses
    const char* cells;      // ink share of each cell, row by row, one hex digit (0..15) each
};

// Written by tests/vision/fixtures/arabic_digit_templates.py: Noto Sans Arabic, Noto Naskh
// Arabic, Noto Kufi Arabic and DejaVu Sans (regular and bold) for the Arabic-Indic glyphs,
// Noto Sans and DejaVu Sans for the Latin digits.
constexpr Template templates[] = {
    // templates: begin
    // NotoSansArabic-Regular.ttf
    {0x0660, 1.067f, -0.538f, -0.308f, "11111111",
     "0000597000000005eff80000004fffff800005effffff7005effffffff80bffffffffff8"
     "1affffffffff012effffffe50002cffffe5000003dfff400000001fe5000000000950000"},
    {0x0661, 0.246f, -1.000f, 0.000f, "11111111",
     "00005e10000000002f50000000000e80000000000cb0000000000ad00000000008e10000"
     "000006f20000000004f30000000003f40000000002f50000000000f70000000000f70000"},
    {0x0662, 0.600f, -1.000f, 0.000f, "22111211",
     "006d0000b700004f3002e500001ffccfc000000ecaa71000000bb0000000000ad0000000"
     "0008f00000000006f20000000005f30000000004f40000000002f50000000002f5000000"},
    {0x0663, 0.727f, -1.000f, 0.015f, "33111222",
     "03d300723d1001f602f21f4000db08f21e5000afefeeee10008f54055100007f10000000"
     "004f30000000003f50000000001f50000000001f70000000000e80000000000c70000000"},
    {0x0664, 0.606f, -1.015f, 0.000f, "11124331",
     "000019d000000003ee800000002eb1000000007e10000000008e41100000001cffd00000"
     "0002ed400000001db1000000007f10000000009e00000000004fc878c6000005bffea300"},
    {0x0665, 0.780f, -0.769f, 0.000f, "22222222",
     "0001aeea1000001dfeefd10000afa119fa0002fd0000df2006f800007f6008f500004f90"
     "0af400004fa009f400004f9006f700007f6002fe4004df20009ffeeff9000006dffd6000"},
    {0x0666, 0.615f, -1.000f, 0.000f, "21111111",
     "008da99a70000049cdde90000000000ba0000000000bc00000000008c00000000008e000"
     "00000006f10000000004f20000000002f50000000000f60000000000c80000000000aa00"},
    {0x0667, 0.773f, -1.015f, 0.000f, "22221111",
     "06d100000b6003f600004f5000cc0000ad00007f2001e700001f8006f100000bd00cb000"
     "0006f32f50000001f87e10000000ccca000000007ff5000000002ff0000000000db00000"},
    {0x0668, 0.773f, -1.000f, 0.015f, "12221111",
     "000008c0000000000df2000000002ff7000000007dab00000000d85f10000003f31f6000"
     "0009d00ab000000e8005f100006f2001e70000cb00009d0004f500003f4005c000000b60"},
    {0x0669, 0.576f, -1.015f, 0.000f, "22212221",
     "0002afc30000000dc7ed0000005f104f3000007d001f5000005f722e8000000affff9000"
     "0000354bb00000000008b00000000006e00000000005e10000000002f30000000000e400"},
    {0x066B, 0.556f, -0.185f, 0.231f, "11112211",
     "00006ff910000006ffffb000000dfffff400000dffffe3000006ffffd00000006fff9000"
     "00004fff10000000bff900000001ffe100000007ff900000000cfe200000004ff9000000"},
    {0x066C, 0.519f, -0.415f, 0.000f, "11111122",
     "0000009ff200000001ffc100000009ff800000002efe200000009ffb00000002eff50000"
     "0009ffe50000001cffff6000002fffffb000002fffffc100000bffff800000019fe70000"},
    // NotoSansArabic-Bold.ttf
    {0x0660, 1.000f, -0.606f, -0.288f, "11111111",
     "00003b2000000000efd800000007ffff7000007ffffff70008ffffffff808ffffffffff6"
     "8ffffffffffb08ffffffffe3007ffffffd200007ffffd30000008ffe2000000008e30000"},
    {0x0661, 0.333f, -1.000f, 0.000f, "11111111",
     "00006b8000000000bfd0000000008ff2000000005ff4000000002ff7000000001ff90000"
     "00000dfa000000000bfc000000000afd0000000008ff0000000007ff0000000005ff0000"},
    {0x0662, 0.697f, -1.000f, 0.000f, "21111211",
     "008b6000b91000efa004ff0000bffccffb00008fffffe300005ffa871000003ff5000000"
     "001ff7000000000ef8000000000cfa000000000bfa000000000afc0000000008fc000000"},
    {0x0663, 0.815f, -0.985f, 0.000f, "32111222",
     "07cc02425c7009ff17f86fb006ff9cfbbfd003ffffffff9001ffed6bc81000dfb0000000"
     "00bfc0000000009ff0000000007ff0000000006ff1000000004ff3000000003ff3000000"},
    {0x0664, 0.612f, -1.015f, 0.000f, "12122331",
     "000018b000000004eff20000002efe710000007fe2000000008fd3200000002effe00000"
     "0007ffe10000002efb100000009fc000000000afe6569200005ffffff7000006cffeb500"},
    {0x0665, 0.843f, -0.773f, 0.000f, "12211221",
     "0001aefb4000003efffff60001dffffffe2007ffe23eff700cff5008ffc01fff1004ffe1"
     "1fff0004fff11fff1004ffe10eff922affb008ffffffff6001cffffffc100018dffc7000"},
    {0x0666, 0.687f, -1.000f, 0.015f, "21111111",
     "00ecbaaab00001ffffffe000018bddeff1000000004ff1000000002ff3000000002ff400"
     "0000000ef6000000000ef8000000000bfa0000000009fc0000000006fe0000000004dc10"},
    {0x0667, 0.853f, -1.015f, 0.015f, "22211111",
     "06b600006a400efc0000cfc008ff2004ff6002ff8009fe0000bfd01ef800006ff35ff200"
     "001ef8afb000000afcef50000005ffff10000001fffa00000000bff5000000006db10000"},
    {0x0668, 0.879f, -0.985f, 0.015f, "12221111",
     "00003ce5000000008ff900000000dffe00000003ffff40000008fcdf9000000df88fe000"
     "005ff33ff50000bfc00efa0002ff7008ff1009ff1003ff702ffa0000dfe017e400007d71"},
    {0x0669, 0.682f, -1.000f, 0.000f, "22211221",
     "0004cfe81000003fffff800000bfd6cfe00000ef705ff20000efb24ff50000bffffff500"
     "001cfffff7000000243df8000000000cf9000000000afb0000000008fd0000000004da00"},
    {0x066B, 0.548f, -0.242f, 0.227f, "11112211",
     "0002aff80000000affff9000004ffffff300004ffffff400003effffe3000009efffc000"
     "00007fff50000000bffd10000002fff600000006ffd00000000dff600000003ffd100000"},
    {0x066C, 0.548f, -0.470f, 0.000f, "11111112",
     "000001dff300000006ffd00000000dff800000006fff20000001dffc00000005fff70000"
     "000afffe9000001effffe300004ffffff400001efffff4000009ffffd00000008ffb2000"},
    // NotoNaskhArabic-Regular.ttf
    {0x0660, 0.938f, -0.556f, -0.259f, "11111111",
     "0002c4100000003cffa10000006ffffc700002fffffff80007ffffffff800dfffffffff7"
     "9fffffffffd09fffffffff8025ffffffff200007fffff60000007affc300000001be2000"},
    {0x0661, 0.296f, -1.000f, 0.000f, "11111111",
     "00004c0000000000af40000000005fa0000000000ce10000000006f40000000002f80000"
     "000000ca00000000009c00000000008c00000000005c00000000005a0000000000480000"},
    {0x0662, 0.556f, -1.000f, 0.000f, "21111221",
     "001c40009500003fa000d400000df75ae1000006ffff80000001fd7400000000af000000"
     "00006f20000000003f30000000001f30000000000d30000000000d10000000000c000000"},
    {0x0663, 0.655f, -1.019f, 0.000f, "32111211",
     "005700450c0000ce00581d00008f92aedc00001efffcd300000afa5000000005f4000000"
     "0001f60000000000d80000000000b8000000000088000000000086000000000065000000"},
    {0x0664, 0.509f, -1.056f, 0.000f, "11123431",
     "000007a000000000af5000000008e5000000000e20000000001fd61000000007ff900000"
     "00003e60000000005a0000000000b10000000002d10000000002febab10000005cfe6000"},
    {0x0665, 0.614f, -0.926f, -0.111f, "22222222",
     "00001afb10000000afffa0000004f89ff200000b8007f600002e1000da00006900009a00"
     "00a600006a0000a200006a0000a50001c80000ae634cf300005fffff80000008efd60000"},
    {0x0666, 0.611f, -1.019f, -0.019f, "21111122",
     "007b88885000009fffff50000000333c30000000000d20000000000f40000000000f5000"
     "0000000f60000000000c90000000000ae00000000006f40000000001e90000000000a300"},
    {0x0667, 0.741f, -1.000f, 0.000f, "22221111",
     "01b100000a0007f600003f5001fe00009e10009f5001f700002eb005e1000009e10aa000"
     "0003f61e40000000cb3e000000006f79000000002fe4000000000be10000000006600000"},
    {0x0668, 0.741f, -1.000f, 0.000f, "22221111",
     "00000770000000001eb0000000005df200000000a7f600000000e2bb00000005e07f3000"
     "000a902f9000002e400be200009e0005f90001e90000ef1005f200006f60008000001b10"},
    {0x0669, 0.564f, -1.037f, -0.019f, "22112221",
     "0001bfa00000000bcdf60000004a00ca0000006d307d0000002ffddd00000005bdcd0000"
     "0000003f10000000000f40000000000d80000000000ad00000000005f40000000001c100"},
    {0x066B, 0.536f, -0.389f, 0.130f, "11121121",
     "000000980000000000ce2000000000cf50000000008fc0000000002ee20000000008f300"
     "00000008f30000000009d1000000002ec000000524bf5000001dfffc00000002bfa20000"},
    {0x066C, 0.519f, -0.426f, 0.074f, "11112221",
     "00006ef900000002efff80000003ffffa00000009fffc1000000002fa0000000002fa000"
     "0000007f5000000000ec000000000af4000000005e9000000019eb100000002e60000000"},
    // NotoNaskhArabic-Bold.ttf
    {0x0660, 0.950f, -0.561f, -0.211f, "11111111",
     "0005fc500000001bfff72000004fffffd30003effffffe3009ffffffffe31ffffffffffa"
     "bffffffffff78dffffffffd103effffffe300006cffffa0000001cffb1000000027f5000"},
    {0x0661, 0.333f, -1.000f, 0.000f, "11111111",
     "00004d1000000000df7000000000cfd0000000006ff3000000000ef70000000008fa0000"
     "000004fc0000000001fe0000000000df0000000000bc0000000000ac0000000000890000"},
    {0x0662, 0.607f, -1.000f, -0.018f, "21111121",
     "001c70007900007fc000b700006ff639f500001ffffff1000009ffff70000003ff620000"
     "0000df3000000000af60000000008f60000000006f50000000004f30000000004f000000"},
    {0x0663, 0.696f, -1.000f, -0.018f, "32111211",
     "007d00670d2001ef507b0e3000efb4cebf30009ffffffd10002ffff9b400000bfb300000"
     "0007fa0000000004fd0000000001fd0000000000dc0000000000ca0000000000c7000000"},
    {0x0664, 0.525f, -1.070f, 0.000f, "11123331",
     "000005b0000000008fc000000008ff500000000dc3000000002fb4000000002fffa00000"
     "0005cfc0000000006d1000000000e30000000002f73351000001efffd10000005bfc3000"},
    {0x0665, 0.604f, -0.912f, -0.070f, "12212222",
     "00000afa000000009fff90000004fffff100000bf67ff600001f8006f800006f1000e900"
     "009b0000d900009a0000e900009f501bf600009fffffe100004fffff60000006efd50000"},
    {0x0666, 0.632f, -1.000f, 0.000f, "21111122",
     "007da99b400000afffff6000006beecf50000000001f40000000002f50000000002f5000"
     "0000002f80000000002fc0000000000ef2000000000af90000000006f90000000001a000"},
    {0x0667, 0.772f, -1.000f, 0.000f, "22211111",
     "01c30000190008fa00007f7009ff3000df6002ff9003fe0000afe008f600001ef50ce100"
     "0008fa1f80000001ef4f30000000afbc000000003ff8000000000df20000000007500000"},
    {0x0668, 0.789f, -1.000f, 0.000f, "12221111",
     "00000790000000003fd0000000007ff400000000cbfa00000002f5ef20000008f19fa000"
     "001ec05ff200007f700efa0001df3008ff2007fd0002ff9006f70000af80008100003b10"},
    {0x0669, 0.569f, -1.018f, 0.000f, "22212221",
     "0000bfb10000000afff70000003e58fc0000006e10ce0000005febde0000001dfffe0000"
     "000179bf20000000007f50000000004fb0000000001ef3000000000cf400000000066000"},
    {0x066B, 0.552f, -0.386f, 0.123f, "11111221",
     "000000770000000002fe3000000003ffa000000000dfe1000000006ff5000000001df500"
     "0000000bf5000000002ff5000000007fe100000777efa000004ffffe30000003afb30000"},
    {0x066C, 0.571f, -0.456f, 0.035f, "11112221",
     "00009fe700000007ffff9000000efffff000000afffff60000019bdff2000000003ff000"
     "0000009f8000000002fe200000002df800000016df800000006ff9000000006e70000000"},
    // NotoKufiArabic-Regular.ttf
    {0x0660, 0.667f, -0.554f, -0.277f, "11111111",
     "00ffffffff0000ffffffff0000ffffffff0000ffffffff0000ffffffff0000ffffffff00"
     "00ffffffff0000ffffffff0000ffffffff0000ffffffff0000ffffffff0000ffffffff00"},
    {0x0661, 0.123f, -1.000f, 0.000f, "11111111",
     "00000bb0000000000bb0000000000bb0000000000bb0000000000bb0000000000bb00000"
     "00000bb0000000000bb0000000000bb0000000000bb0000000000bb0000000000bb00000"},
    {0x0662, 0.609f, -0.985f, 0.000f, "11111222",
     "00affffffa00007f75555300002f80000000000ce00000000007f40000000002f9000000"
     "0000ae10000000006f50000000001fa0000000000bf10000000005f60000000001eb0000"},
    {0x0663, 0.723f, -1.000f, 0.000f, "32111231",
     "04f506f22f5001fa08f15f5000be4de4bf10006ffeeff700001f91011000000bd0000000"
     "0007f30000000002f80000000000cd00000000007f20000000003f70000000000dc00000"},
    {0x0664, 0.522f, -1.015f, 0.015f, "11122433",
     "0000029b000000005ee700000003fb1000000009e10000000003ec20000000002cd30000"
     "000007e4000000009f4000000006f6000000001ea0000000001ed76681000003beffc100"},
    {0x0665, 0.682f, -1.000f, 0.015f, "22222222",
     "00008ff910000007f76f8000001f9007f200007f3001f70000bd0000bc0000eb00009e00"
     "01f800008f1001f800008f1000ea00009f1000be1000dc00004fd77cf5000006cffd6000"},
    {0x0666, 0.594f, -0.985f, 0.000f, "11111111",
     "008ffffff80000355555e80000000000e80000000000e80000000000e80000000000e800"
     "00000000e80000000000e80000000000e80000000000e80000000000e80000000000e800"},
    {0x0667, 0.708f, -1.000f, 0.000f, "22221111",
     "02f700005f3000db0000ae10009f1000db00004f4002f600001f8007f200000bc00ad000"
     "0007f10e90000003f53f50000000d98f100000009dbb000000005fe7000000001ff30000"},
    {0x0668, 0.723f, -1.000f, 0.000f, "22221111",
     "00002ff1000000006ff500000000acda00000001e89d00000003f45f30000008f11f7000"
     "000cb00db000002f8008f100005f3005f50000ae0001f90000ea0000bd0003f600007f20"},
    {0x0669, 0.631f, -1.000f, 0.000f, "22112222",
     "0006effb2000005fb46ed00000bd0004f50000ca0000e90000bd0000da00005fa421dc00"
     "0006effffc0000000333bc0000000000ac0000000000ac0000000000ac0000000000ac00"},
    {0x066B, 0.625f, -0.185f, 0.185f, "11111111",
     "00004ffffb0000008ffff8000000bffff4000000bfffb0000004ffff80000004ffff4000"
     "0008fffb0000000bfff80000000bffd20000004fffb00000004fff400000008ffb000000"},
    {0x066C, 0.625f, -0.569f, -0.200f, "11111111",
     "00004ffffb0000008ffff8000000bffff4000000bfffb0000004ffff80000004ffff4000"
     "0008fffb0000000bfff80000000bffd20000004fffb00000004fff400000008ffb000000"},
    // NotoKufiArabic-Bold.ttf
    {0x0660, 0.773f, -0.600f, -0.262f, "11111111",
     "0affffffffa00affffffffa00affffffffa00affffffffa00affffffffa00affffffffa0"
     "0affffffffa00affffffffa00affffffffa00affffffffa00affffffffa00affffffffa0"},
    {0x0661, 0.215f, -1.000f, 0.000f, "11111111",
     "00004ff4000000004ff4000000004ff4000000004ff4000000004ff4000000004ff40000"
     "00004ff4000000004ff4000000004ff4000000004ff4000000004ff4000000004ff40000"},
    {0x0662, 0.692f, -1.000f, 0.000f, "11111222",
     "02ffffffff2002ffffffff2000cfe3333300007ff4000000001ffa000000000bff100000"
     "0005ff6000000001efc000000000aff2000000004ff7000000000dfd0000000008ff3000"},
    {0x0663, 0.815f, -1.000f, 0.000f, "32111231",
     "0afe1af92fd004ff6af94fd000efccfabfa0009ffffffe30004ff9224100000dfb000000"
     "0008ff2000000002ff8000000000cfd0000000006ff5000000001ffa000000000aff2000"},
    {0x0664, 0.603f, -1.031f, 0.015f, "11122333",
     "0000004a700000001affc0000003dffb5000000cfe4000000006ff60000000005ef91000"
     "00001afd20000002df910000002ef7000000008fe3222300004ffffff9000003aeffd700"},
    {0x0665, 0.727f, -1.000f, 0.015f, "22221221",
     "00009ffa1000000affffb000004ff44ff50000afb00cfb0000ff7008ff1002ff5005ff30"
     "05ff3005ff5005ff3005ff5003ff5007ff4001ffc33dff10008ffffff9000007cffd7100"},
    {0x0666, 0.615f, -1.000f, 0.000f, "11111111",
     "00affffffa0000affffffa000023333efa000000000dfa000000000dfa000000000dfa00"
     "0000000dfa000000000dfa000000000dfa000000000dfa000000000dfa000000000dfa00"},
    {0x0667, 0.785f, -1.000f, 0.000f, "22221111",
     "09ff2001ffa004ff6004ff6001ff9008ff2000bfd00bfd00007ff10ff800002ff53ff400"
     "000df87fe0000009fcafb0000005fecf60000001efff20000000bffd000000007ff80000"},
    {0x0668, 0.800f, -1.000f, 0.000f, "12221111",
     "00007ff600000000cffb00000002ffff00000005fdef5000000afbcf9000000ef89fd000"
     "004ff45ff200008ff12ff70000cfc00dfb0001ff800afe1006ff4006ff500aff1002ff90"},
    {0x0669, 0.697f, -1.015f, 0.000f, "22111221",
     "0006cffb3000008fffffe30001ffc35ffa0003ff600aff0002ff8007ff2000dfe98bff30"
     "004effffff3000027aacff3000000005ff3000000005ff3000000005ff3000000005ff30"},
    {0x066B, 0.792f, -0.185f, 0.185f, "11111111",
     "0004ffffff800008ffffff40000bfffffd20000bfffffb00002dfffff800004ffffff400"
     "004fffffb00000bfffff400000bffffd200002dffff8000004fffff4000008ffffb00000"},
    {0x066C, 0.792f, -0.569f, -0.200f, "11111111",
     "0004ffffff800008ffffff40000bfffffd20000bfffffb00002dfffff800004ffffff400"
     "004fffffb00000bfffff400000bffffd200004fffff8000004fffff4000008ffffb00000"},
    // DejaVuSans.ttf
    {0x0660, 0.833f, -0.541f, -0.344f, "11111111",
     "0ffffffffff00ffffffffff00ffffffffff00ffffffffff00ffffffffff00ffffffffff0"
     "0ffffffffff00ffffffffff00ffffffffff00ffffffffff00ffffffffff00ffffffffff0"},
    {0x0661, 0.328f, -1.000f, 0.000f, "11111111",
     "0000ce10000000006f60000000001fb0000000000af10000000006f40000000003f80000"
     "000000fb0000000000dc0000000000cd0000000000cf0000000000cf0000000000cf0000"},
    {0x0662, 0.705f, -1.000f, 0.000f, "22111211",
     "02ec00007f3000af4000be00005fd616fa00000effffd200000bf68710000007f3000000"
     "0004f60000000004f80000000001f80000000001f90000000001fb0000000001fb000000"},
    {0x0663, 0.738f, -1.000f, 0.000f, "32111211",
     "05f707f15f6000dd07f45f60008f6cfaaf30003fffeffd10000ee5154000000be1000000"
     "0008f20000000007f40000000006f50000000004f50000000004f50000000004f5000000"},
    {0x0664, 0.581f, -1.000f, 0.016f, "11122332",
     "000006bf50000000afe920000007f80000000009f30000000002df9100000001cff20000"
     "000cf8300000005f70000000007f40000000004f90003300000cfcbdf70000029ffc8200"},
    {0x0665, 0.619f, -1.016f, 0.016f, "22221222",
     "00004dd400000001eeef20000009f43fa000000eb00af100004f6004f600007f2000f900"
     "00af0000cb0000bf0000cb00008f1000fb00006f7006f700001efcbfe2000003bffb3000"},
    {0x0666, 0.705f, -1.000f, 0.000f, "21111111",
     "03c9999bb00003dfffffd0000001220ed0000000000bd0000000000bf10000000009f100"
     "00000008f30000000006f50000000004f80000000001fb0000000000dd00000000009f20"},
    {0x0667, 0.738f, -1.000f, 0.000f, "22211111",
     "03f900008f4000ce1000dd00005f7005f600000ed00be1000009f31f90000005f86f5000"
     "0000ecae100000009ffb000000006ff8000000002ff5000000001ef2000000000de00000"},
    {0x0668, 0.738f, -1.000f, 0.000f, "12221111",
     "00000de0000000001ef1000000002ff5000000006ff8000000009ffb00000000ecbe1000"
     "0003f86f50000009f31f9000000ed00be100005f7005f60000bf1000dc0003f900008f40"},
    {0x0669, 0.689f, -1.000f, 0.000f, "22112221",
     "0019efd4000000afb9ee200002fa004f900002f8000db00000df743dd000002cffffe000"
     "0000377cf20000000007f40000000005f60000000002f90000000000ed0000000000bf10"},
    {0x066B, 0.690f, -0.508f, 0.180f, "11111112",
     "00000002fc0000000002fe1000000000df2000000001ef2000000003fd0000000009fa00"
     "0000002ff500000001bfd00000001bff30000147dff6000002fffd50000002bb71000000"},
    {0x066C, 0.636f, -1.148f, -0.787f, "11111111",
     "0000affffc000000affffc000000affffc000000affffc000000affff7000001dfffd200"
     "0003ffff70000006fffd2000000bfff70000001cffe10000004fff700000009fff000000"},
    // DejaVuSans-Bold.ttf
    {0x0660, 1.062f, -0.574f, -0.311f, "11111111",
     "aaaaaaaaaaaaffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff"
     "ffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffaaaaaaaaaaaa"},
    {0x0661, 0.443f, -1.000f, 0.000f, "11111111",
     "0009ffc000000003fff300000000cff8000000007ffc000000003fff100000001eff5000"
     "00000cff700000000affa00000000affa000000008ffa000000007ffa000000007ffa000"},
    {0x0662, 0.918f, -1.000f, 0.000f, "22111211",
     "4fff3000bff80dffa002fff608fffcadffe103ffffffff6000effa8a820000aff9000000"
     "008ffc000000005ffe000000005fff000000005fff000000005fff000000004fff000000"},
    {0x0663, 0.918f, -1.000f, 0.000f, "32111211",
     "4fff36ff0df80dffa6ff1df808fffeffeff703ffffffffd200effb53771000aff9000000"
     "008ffc000000005ffd000000005fff000000005fff000000005fff000000004fff000000"},
    {0x0664, 0.698f, -1.016f, 0.016f, "11122332",
     "000005acf1000004dffff100002effd85000005ffd100000001bffb800000008fffe0000"
     "008fffe9000001eff700000003fff100000000fff9447c30008fffffff300007dffeb710"},
    {0x0665, 0.730f, -1.016f, 0.016f, "22221221",
     "00008de800000009ffffb000004ffcbff50000aff53ffc0001eff10eff2003ffd00cff50"
     "06ffd00aff6006ffd00bff6004fff10eff6001fffbafff20009ffffffa000006cffc7000"},
    {0x0666, 0.836f, -1.000f, 0.000f, "21111111",
     "0da99999c6000ffffffff80008bbbbdffa00000000bffa000000009ffa000000008ffd00"
     "0000006ffd000000004fff100000002fff400000000eff700000000bffa000000007ffd0"},
    {0x0667, 0.902f, -1.000f, 0.000f, "22111111",
     "4fff2003fff30dff8009ffb006ffe01eff5001eff45ffe0000aff9aff900004ffdeff300"
     "001effffd000000affff90000006ffff50000003ffff20000000effd00000000cffa0000"},
    {0x0668, 0.902f, -1.000f, 0.000f, "11221111",
     "0000cffa00000000effd00000003ffff20000006ffff5000000affff9000000effffd000"
     "004ffdeff30000aff9aff90001eff45ffe0006ffe01eff500dff800affb04fff2003fff3"},
    {0x0669, 0.885f, -1.000f, 0.000f, "22111221",
     "018efffb50000cfffffff3004fff77effa004fff108ffc001effb7affe0004efffffff10"
     "0017cdefff200000001fff500000000eff700000000bffa000000008ffd000000004fff2"},
    {0x066B, 0.786f, -0.508f, 0.180f, "11111121",
     "0000000bff900000000bffb000000006ffb000000009ffb00000000bffb00000002fff70"
     "000000bffe10000009fff9000003afffd10009dffffe40000bffffe400000bffb8200000"},
    {0x066C, 0.700f, -1.148f, -0.656f, "11111111",
     "0003ffffff300003ffffff300003ffffff300003ffffff300003ffffff300005fffffe20"
     "0009fffff500000effffa000004ffffd1000006ffff7000000cfffb0000002effe300000"},
    // NotoSans-Regular.ttf
    {0x0030, 0.634f, -1.000f, 0.014f, "22222222",
     "0002afea1000001dc44cc000006f2003f500009c0000c90000ca0000bb0000c800008c00"
     "00c800008c0000ca0000bc00009c0000c900005f2003f500000cc44cd0000002affa2000"},
    {0x0031, 0.362f, -0.986f, 0.000f, "22111111",
     "0000019f300000002bef30000001dc5f30000000513f30000000003f30000000003f3000"
     "0000003f30000000003f30000000003f30000000003f30000000003f30000000003f3000"},
    {0x0032, 0.643f, -1.000f, 0.000f, "21112332",
     "0006cfeb2000008e735dd10000220004f50000000003f50000000005f2000000001d9000"
     "000000bd1000000009e2000000009e2000000009e2000000009f8666650000dffffffd00"},
    {0x0033, 0.634f, -1.000f, 0.014f, "21122344",
     "0017cffb4000006d634af20000010001f70000000001e70000000019e2000000bbeb2000"
     "0000668dc20000000000da00000000009c0000000000cb0000a7434af400006cefeb4000"},
    {0x0034, 0.739f, -0.986f, 0.000f, "22212221",
     "0000003fa000000001cea000000008cba00000004e3aa0000001e70aa000000ab00aa000"
     "005e200aa00002e5000aa00007ffffffff700133333bb3100000000aa0000000000aa000"},
    {0x0035, 0.614f, -0.986f, 0.014f, "12222333",
     "000ffffff000001f76666000003f30000000003f20000000005f56520000004fdcef9000"
     "00000007f60000000000ca0000000000ba0000000001e8000087436cd100006cefe92000"},
    {0x0036, 0.634f, -1.000f, 0.014f, "23223333",
     "00003aefe0000004eb534000001da0000000005f20000000009d0475000000abbdbfd100"
     "00cf6003e80000bb00009c00009b00008c00005f2000bb00000bc439f40000019efc4000"},
    {0x0037, 0.667f, -0.986f, 0.000f, "11112222",
     "00ffffffff0000666666cd0000000001e70000000008e1000000001e80000000007f2000"
     "000000da0000000005f3000000000cb0000000004f5000000000bd0000000003f6000000"},
    {0x0038, 0.634f, -1.000f, 0.014f, "22224444",
     "0004bffb4000002fa44af200007e0001f600006e1002f500001db22bb0000001cffa1000"
     "0009e89e8000007e2003e70000c900009c0000ca0000bb00006f8339f5000006cffc5000"},
    {0x0039, 0.634f, -1.000f, 0.014f, "22323333",
     "0003bfe91000003ea34cc000009c0002f50000c90000b90000c90000bc00008e2005fc00"
     "001debccbb0000005750c90000000002f50000000009e100000435af5000000efea30000"},
    // DejaVuSans.ttf
    {0x0030, 0.671f, -1.000f, 0.014f, "22222222",
     "0002aefa2000001dd66dd100007f3003f70000bd0000cb0000da0000ad0000f900009f00"
     "00f900009f0000da0000ad0000bd0000cb00007f3003f700001dd66dd1000002affa2000"},
    {0x0031, 0.586f, -0.972f, 0.000f, "21112211",
     "004adfe00000006a8de0000000000ce0000000000ce0000000000ce0000000000ce00000"
     "00000ce0000000000ce0000000000ce0000000000ce0000000266de66300005ffffff800"},
    {0x0032, 0.611f, -1.000f, 0.000f, "21112333",
     "0029dfea300000ad857df20000300003f90000000000ea0000000002f7000000000ce100"
     "0000009f4000000009f4000000009f5000000009f6000000007fb555530000affffffa00"},
    {0x0033, 0.630f, -1.000f, 0.014f, "21122344",
     "004bdffb30000059656de20000000002f80000000001f80000000018f3000000beee4000"
     "0000567dd20000000001ea0000000000ac0000000001eb0000a8556de300007cffea3000"},
    {0x0034, 0.729f, -0.972f, 0.000f, "22212221",
     "000000bfa000000006efa00000002e6fa0000000ba1fa0000005e21fa000001e601fa000"
     "00ab001fa00004f4222fa21006ffffffff600144444fb4100000001fa0000000001fa000"},
    {0x0035, 0.648f, -0.972f, 0.014f, "12122333",
     "006ffffff100006f75555000006f20000000006f20000000006fded92000005a769fd200"
     "00000004f90000000000cc0000000000cc0000000003f90000c9658ee200008cffea2000"},
    {0x0036, 0.658f, -1.000f, 0.014f, "22223333",
     "00006dfeb1000008f956a200003f7000000000ae0000000000da5cda300000ede87df300"
     "00ef3001ea0000ed0000ae0000bd0000ae00007f3001db00001dd65cf3000002affc4000"},
    {0x0037, 0.643f, -0.972f, 0.000f, "11112221",
     "00dffffffc0000566668f80000000008f2000000000eb0000000005f5000000000be1000"
     "000002f90000000007f3000000000dc0000000004f7000000000af2000000001ea000000"},
    {0x0038, 0.644f, -1.000f, 0.014f, "22223444",
     "0004bffc4000004fc55cf400009f1001e90000ae0000ea00004f7006f4000005eeee5000"
     "002dc77cd20000bd1001db0000d900009d0000cc0000cc00006fb55bf6000006cffc6000"},
    {0x0039, 0.658f, -1.000f, 0.014f, "22223333",
     "0004cffa2000003ec56dd10000bd1003f70000ea0000db0000ea0000de0000ae1003fe00"
     "003fd78ede000003adc5ad0000000000ea0000000007f300002a659f8000001befd60000"},
    // NotoKufiArabic-Regular.ttf
    {0x0030, 0.643f, -1.000f, 0.014f, "22222222",
     "0002bfea2000001dc44cd000006e1002f50000ab0000ca0000d90000ad0000d800008d00"
     "00d800008d0000d90000ad0000ab0000ca00006e1002f600000dc44cd1000002bffb2000"},
    {0x0031, 0.362f, -1.000f, 0.000f, "22111111",
     "0000008f300000001aff30000001dd6f30000000613f30000000003f30000000003f3000"
     "0000003f30000000003f30000000003f30000000003f30000000003f30000000003f3000"},
    {0x0032, 0.652f, -1.000f, 0.000f, "21112332",
     "0006cfeb2000008e735ce10000110003f50000000003f60000000005f3000000001da000"
     "000000ad100000000ad200000000ad200000000ad200000000af8666650000effffffe00"},
    {0x0033, 0.643f, -1.000f, 0.014f, "21122344",
     "0017cffb5000007d734bf40000010000e80000000000e7000000001ad2000000cdfb2000"
     "0000557cd20000000000cb00000000009d0000000000cc0000b7434bf400007cefeb4000"},
    {0x0034, 0.739f, -1.014f, -0.014f, "22212221",
     "0000002ea000000000cfa000000008dba00000003f3aa0000001d70aa0000009b00aa000"
     "005e200aa00002e5000aa00007ffffffff700366666cc6300000000aa0000000000aa000"},
    {0x0035, 0.614f, -1.000f, 0.014f, "12222333",
     "000ffffff000001f76666000003f30000000003f20000000005f56520000004fdcef8000"
     "00000007f60000000000da0000000000ba0000000001e8000087435cd100006cefe92000"},
    {0x0036, 0.643f, -1.000f, 0.014f, "23223333",
     "00003aefe0000004fa534000001e90000000005f10000000009c1787100000bcd98de200"
     "00de3001da0000ca00008d0000ab00008d00006e2000cb00000cd549f4000001aefc5000"},
    {0x0037, 0.667f, -1.000f, 0.000f, "11112222",
     "00ffffffff0000666666cd0000000001e70000000008e1000000001e80000000007f2000"
     "000000da0000000005f3000000000cb0000000004f5000000000bd0000000003f6000000"},
    {0x0038, 0.634f, -1.014f, 0.014f, "22224444",
     "0004bffb4000002fa33af200007e0001f600006e1002f500001db22bb0000001cffb1000"
     "0009e89f8000007e2003e70000c900009c0000ca0000bb00006f8339f5000006cffc5000"},
    {0x0039, 0.643f, -1.000f, 0.014f, "22323333",
     "0003bfea1000003e945cc00000ac0001e60000d80000ba0000d90000ad0000ae2003fd00"
     "002deabdcc0000016871ba0000000001f60000000009e100000435af5000000efea30000"},
    // templates: end
};

bool hasArabicLetter(const std::string& s) {
    const icu::UnicodeString u = icu::UnicodeString::fromUTF8(s);
    for (int32_t i = 0; i < u.length(); i = u.moveIndex32(i, 1))
        if (u_isalpha(u.char32At(i)) && u_charDirection(u.char32At(i)) == U_RIGHT_TO_LEFT_ARABIC) return true;
    return false;
}

constexpr char32_t percentSign = 0x066A;

// The letter a lone digit looks like: alif, ain, heh and waw for one, four, five and nine.
std::string letterOfDigitShape(const std::string& digit) {
    if (digit == "\u0661") return "\u0627";
    if (digit == "\u0664") return "\u0639";
    if (digit == "\u0665") return "\u0647";
    if (digit == "\u0669") return "\u0648";
    return "";
}

bool isLatin(char32_t c) { return c >= U'0' && c <= U'9'; }

// Digits alone, Arabic-Indic or Latin.
bool isFigures(const std::string& s) {
    const auto cps = text::codePoints(s);
    return !cps.empty() && std::all_of(cps.begin(), cps.end(), [](char32_t c) { return ArabicIndicDigits::isDigit(c) || isLatin(c); });
}

// Whether the mark's middle column falls within one of `boxes`.
bool centredInAny(const PixelRect& mark, const std::vector<PixelRect>& boxes) {
    return std::any_of(boxes.begin(), boxes.end(), [&](const PixelRect& r) { return mark.centerX() >= r.x && mark.centerX() < r.right(); });
}

// What the engine reads a lone small round mark as.
bool isDotLike(const std::string& s) {
    return s == "\u0660" || s == "0" || s == "o" || s == "O" || s == "." || s == "\u00B7" || s == "\u2022";
}

bool isSeparator(char32_t c) { return c == 0x066B || c == 0x066C || c == U':'; }

std::string utf8(char32_t c) {
    // Every glyph read here is ASCII or in U+0600..U+07FF.
    if (c < 0x80) return std::string(1, static_cast<char>(c));
    return {static_cast<char>(0xC0 | (c >> 6)), static_cast<char>(0x80 | (c & 0x3F))};
}

// A time's colon: two small dots, one above the other.
bool isColon(const ArabicIndicDigits::Mark& m, double digitHeight) {
    if (m.pieces.size() != 2) return false;
    const PixelRect& a = m.pieces[0].y < m.pieces[1].y ? m.pieces[0] : m.pieces[1];
    const PixelRect& b = m.pieces[0].y < m.pieces[1].y ? m.pieces[1] : m.pieces[0];
    const int size = std::max({a.width, a.height, b.width, b.height});
    // Bold faces set larger dots; twin dots of one size are a colon's at a larger size too.
    const bool twins = std::abs(a.width - b.width) <= size / 4 && std::abs(a.height - b.height) <= size / 4;
    return size <= (twins ? 0.35 : 0.3) * digitHeight && b.y - a.bottom() >= size / 2 && m.box.height >= 0.3 * digitHeight &&
           a.columnOverlap(b) >= std::min(a.width, b.width) / 2;
}

// The Arabic percent sign: a slanted stroke as tall as the digits, a small round mark above it
// on the left and one below it on the right.
bool isPercentSign(const ArabicIndicDigits::Mark& m, double digitHeight) {
    if (m.pieces.size() != 3) return false;
    const auto stroke = std::max_element(m.pieces.begin(), m.pieces.end(),
                                         [](const PixelRect& a, const PixelRect& b) { return a.height < b.height; });
    if (stroke->height < 0.6 * digitHeight || stroke->height > 1.3 * digitHeight) return false;
    std::vector<PixelRect> dots;
    for (auto p = m.pieces.begin(); p != m.pieces.end(); ++p)
        if (p != stroke) dots.push_back(*p);
    for (const auto& d : dots)
        if (std::max(d.width, d.height) > 0.45 * stroke->height || d.height * 2 < d.width || d.width * 2 < d.height)
            return false;
    const PixelRect& upper = dots[0].centerY() < dots[1].centerY() ? dots[0] : dots[1];
    const PixelRect& lower = dots[0].centerY() < dots[1].centerY() ? dots[1] : dots[0];
    const double cx = stroke->centerX(), cy = stroke->centerY();
    return upper.centerY() < cy && upper.centerX() < cx && lower.centerY() > cy && lower.centerX() > cx;
}

double distance(const Features& f, const Template& t, const std::optional<std::array<double, 2>>& position) {
    double d = TemplateShapes::distance(f, t.proportion, t.crossings, t.cells);
    if (position) {
        const double top = (*position)[0] - t.top, bottom = (*position)[1] - t.bottom;
        d += 0.5 * (top * top + bottom * bottom);
    }
    return d;
}

constexpr double maxDistance = 0.25;  // no template closer: not a glyph read here
constexpr double minMargin = 1.15;    // the next glyph's template must be this much further

struct Choice {
    char32_t glyph = 0;
    double distance = std::numeric_limits<double>::infinity();
    bool latinLike = false;  // a Latin digit's template is closer
    bool byPlace = false;    // told by where the mark stands, not by its shape
    bool byTeeth = false;    // a three told by the teeth of its grey pixels
    bool readAsHeh = false;  // a five the engine read as the heh it looks like
    bool readAsQuestionMark = false;  // a digit the engine read alone as the question mark
};

// Glyphs that must stand apart by shape; the two separators differ in some faces only by where
// they stand.
char32_t groupOf(char32_t c) { return isSeparator(c) ? 0x066B : c; }

// Two and three are one stroke that ends in two teeth or three at its top; at small sizes their
// shapes come about as close. Where no other glyph is near, the ink runs the mark's top rows
// cross count the teeth. Four, as close to a two at small sizes, has one stroke at its top and
// bends back twice below it: a column crosses it three times, a two's at most twice.
std::optional<Choice> toldByTeeth(const Features& f, const Choice& best, const Choice& second,
                                  const std::array<double, std::size(templates)>& seen, double limit) {
    constexpr char32_t two = 0x0662, three = 0x0663, four = 0x0664;
    const char32_t other = std::max(best.glyph, second.glyph);
    if (std::min(best.glyph, second.glyph) != two || (other != three && other != four)) return std::nullopt;
    for (std::size_t k = 0; k < std::size(templates); ++k)
        if (templates[k].glyph != two && templates[k].glyph != other && seen[k] < minMargin * second.distance)
            return std::nullopt;
    const int teeth = f.crossings[0];
    const int bends = *std::max_element(f.crossings.begin() + TemplateShapes::bands, f.crossings.end());
    const char32_t glyph = other == four ? (teeth == 1 && bends == 3 ? four : teeth == 2 && bends <= 2 ? two : 0)
                                         : (teeth == 3 ? three : teeth == 2 ? two : 0);
    const Choice& chosen = glyph == best.glyph ? best : second;
    if (glyph != chosen.glyph || chosen.distance > limit) return std::nullopt;
    return chosen;
}

// The pixels of `left` 4-connected through it to the seeds, taken out of it: how many.
int takeConnected(std::vector<std::uint8_t>& left, int w, int h, const std::vector<std::array<int, 2>>& seeds) {
    int taken = 0;
    std::vector<std::array<int, 2>> stack;
    auto push = [&](int x, int y) {
        if (x < 0 || y < 0 || x >= w || y >= h) return;
        const auto i = static_cast<std::size_t>(y * w + x);
        if (left[i]) left[i] = 0, ++taken, stack.push_back({x, y});
    };
    for (const auto& [x, y] : seeds) push(x, y);
    while (!stack.empty()) {
        const auto [x, y] = stack.back();
        stack.pop_back();
        push(x - 1, y), push(x + 1, y), push(x, y - 1), push(x, y + 1);
    }
    return taken;
}

// The sizes of the parts of a mark's background its ink closes off from the mark's sides: its loops.
std::vector<int> loopSizes(const ArabicIndicDigits::Mark& m) {
    const int w = m.box.width, h = m.box.height;
    std::vector<std::uint8_t> left(m.ink.size());
    for (std::size_t i = 0; i < left.size(); ++i) left[i] = !m.ink[i];
    std::vector<std::array<int, 2>> sides;
    for (int x = 0; x < w; ++x) sides.push_back({x, 0}), sides.push_back({x, h - 1});
    for (int y = 0; y < h; ++y) sides.push_back({0, y}), sides.push_back({w - 1, y});
    takeConnected(left, w, h, sides);
    std::vector<int> sizes;
    for (std::size_t i = 0; i < left.size(); ++i)
        if (left[i]) sizes.push_back(takeConnected(left, w, h, {{static_cast<int>(i) % w, static_cast<int>(i) / w}}));
    return sizes;
}

// The loops of a mark's ink two pixels or more inside: a Latin "B" or "8" has two, which no
// Arabic-Indic glyph has.
int loopsOf(const ArabicIndicDigits::Mark& m) {
    const auto sizes = loopSizes(m);
    return static_cast<int>(std::count_if(sizes.begin(), sizes.end(), [](int size) { return size >= 2; }));
}

// `tall`: Arabic-Indic digits but zero, for a mark as tall as the line's digits.
enum class Among { all, arabic, separators, tall };

// The closest glyph by shape, and where the mark stands when a band is known.
std::optional<Choice> closest(const ArabicIndicDigits::Mark& mark, const std::optional<ArabicIndicDigits::Band>& band,
                              double limit, Among among = Among::all) {
    if (mark.pieces.size() != 1 || mark.box.empty() || loopsOf(mark) >= 2) return std::nullopt;
    const Features f = TemplateShapes::of(mark.ink, mark.box.width, mark.box.height);
    std::optional<std::array<double, 2>> position;
    if (band && band->bottom - band->top >= 1) {
        const double h = band->bottom - band->top;
        position = std::array<double, 2>{(mark.box.y - band->bottom) / h, (mark.box.bottom() - band->bottom) / h};
    }
    Choice best, second;
    std::array<double, std::size(templates)> seen;
    seen.fill(std::numeric_limits<double>::infinity());
    for (std::size_t k = 0; k < std::size(templates); ++k) {
        const Template& t = templates[k];
        if ((among != Among::all && isLatin(t.glyph)) || (among == Among::separators && !isSeparator(t.glyph)) ||
            (among == Among::tall && (isSeparator(t.glyph) || t.glyph == 0x0660)))
            continue;
        const double d = seen[k] = distance(f, t, position);
        const bool other = among == Among::separators || groupOf(t.glyph) != groupOf(best.glyph);
        if (d < best.distance) {
            if (other) second = best;
            best = {t.glyph, d};
        } else if (other && d < second.distance) {
            second = {t.glyph, d};
        }
    }
    if (among == Among::separators) return best;
    if (isLatin(best.glyph) || best.distance > limit) return std::nullopt;
    if (second.distance < minMargin * best.distance) return toldByTeeth(f, best, second, seen, limit);
    return best;
}

// A speck of small type binarises to a few pixels that a zero's template and a separator's
// match about as well, and no other glyph's: the zero's shape, for the middle dot's test.
std::optional<Choice> zeroTiedWithSeparator(const ArabicIndicDigits::Mark& mark) {
    if (mark.pieces.size() != 1 || mark.box.empty()) return std::nullopt;
    const Features f = TemplateShapes::of(mark.ink, mark.box.width, mark.box.height);
    double zero = std::numeric_limits<double>::infinity(), separator = zero, other = zero;
    for (const Template& t : templates) {
        const double d = distance(f, t, std::nullopt);
        double& kind = t.glyph == 0x0660 ? zero : isSeparator(t.glyph) ? separator : other;
        kind = std::min(kind, d);
    }
    if (zero > maxDistance || separator > minMargin * zero || other < minMargin * std::min(zero, separator)) return std::nullopt;
    return Choice{0x0660, zero, false, true};
}

// The inked pixels of column `x` of a mark.
int inkInColumn(const ArabicIndicDigits::Mark& m, int x) {
    int ink = 0;
    for (int y = 0; y < m.box.height; ++y) ink += m.ink[static_cast<std::size_t>(y * m.box.width + x)];
    return ink;
}

// The ink of columns [from, to) of a mark, trimmed to its ink: one mark of one piece.
ArabicIndicDigits::Mark columnsOfMark(const ArabicIndicDigits::Mark& m, int from, int to) {
    const int w = m.box.width, h = m.box.height;
    int left = to, right = from - 1, top = h, bottom = -1;
    for (int y = 0; y < h; ++y)
        for (int x = from; x < to; ++x)
            if (m.ink[static_cast<std::size_t>(y * w + x)])
                left = std::min(left, x), right = std::max(right, x), top = std::min(top, y), bottom = std::max(bottom, y);
    ArabicIndicDigits::Mark part;
    if (right < left) return part;
    part.box = {m.box.x + left, m.box.y + top, right - left + 1, bottom - top + 1};
    part.ink.assign(static_cast<std::size_t>(part.box.area()), 0);
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x)
            part.ink[static_cast<std::size_t>((y - top) * part.box.width + x - left)] = m.ink[static_cast<std::size_t>(y * w + x)];
    part.pieces = {part.box};
    return part;
}

// One mark of the ink of two.
ArabicIndicDigits::Mark unitedMarks(const ArabicIndicDigits::Mark& a, const ArabicIndicDigits::Mark& b) {
    ArabicIndicDigits::Mark m;
    m.box = a.box.united(b.box);
    m.ink.assign(static_cast<std::size_t>(m.box.area()), 0);
    for (const auto* part : {&a, &b}) {
        for (int y = 0; y < part->box.height; ++y)
            for (int x = 0; x < part->box.width; ++x)
                if (part->ink[static_cast<std::size_t>(y * part->box.width + x)])
                    m.ink[static_cast<std::size_t>((part->box.y - m.box.y + y) * m.box.width + part->box.x - m.box.x + x)] = 1;
        m.pieces.insert(m.pieces.end(), part->pieces.begin(), part->pieces.end());
    }
    return m;
}

// Two digits drawn touching (a four's tail run into the eight after it) are one mark as wide as
// both, which no template matches: one as tall as the line's digits (`digitHeight`) is cut at a
// thin column near its middle, and is the two digits where each side is one beyond doubt.
std::optional<std::pair<ArabicIndicDigits::Mark, ArabicIndicDigits::Mark>> touchingDigitsOf(const ArabicIndicDigits::Mark& m,
                                                                                           double digitHeight) {
    const int w = m.box.width, h = m.box.height;
    if (m.pieces.size() != 1 || digitHeight <= 0 || h < 0.85 * digitHeight || h > 1.15 * digitHeight || w < 0.9 * h ||
        w > 2 * h)
        return std::nullopt;
    std::vector<std::pair<int, int>> cuts;  // ink in the column, the column
    for (int x = w / 4; x <= 3 * w / 4; ++x)
        if (const int ink = inkInColumn(m, x); ink <= std::max(2, h / 5)) cuts.push_back({ink, x});
    std::sort(cuts.begin(), cuts.end(), [&](const auto& a, const auto& b) {
        return a.first != b.first ? a.first < b.first : std::abs(2 * a.second - w) < std::abs(2 * b.second - w);
    });
    for (const auto& [ink, x] : cuts) {
        auto left = columnsOfMark(m, 0, x), right = columnsOfMark(m, x + 1, w);
        if (left.box.empty() || right.box.empty()) continue;
        const auto a = closest(left, std::nullopt, maxDistance), b = closest(right, std::nullopt, maxDistance);
        if (a && b && ArabicIndicDigits::isFullDigit(a->glyph) && ArabicIndicDigits::isFullDigit(b->glyph))
            return std::pair{std::move(left), std::move(right)};
    }
    return std::nullopt;
}

template <typename T>
double median(std::vector<T> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : static_cast<double>(v[v.size() / 2]);
}

// A flat bar alone at the middle of the digits' height.
bool isDashBeside(const ArabicIndicDigits::Mark& m, const ArabicIndicDigits::Band& digits) {
    const double h = digits.bottom - digits.top, middle = m.box.y + m.box.height / 2.0;
    return m.pieces.size() == 1 && m.box.width >= 2 * m.box.height && m.box.height <= 0.25 * h && m.box.width <= 1.5 * h &&
           middle > digits.top + 0.25 * h && middle < digits.bottom - 0.25 * h;
}

constexpr const char* arabicComma = "\u060C";

// The Arabic comma is a separator's shape standing on the digits' baseline, small and taller
// than wide, which a thousands separator only is between digits. Naskh hangs its tail a little
// under the baseline.
bool isCommaAfter(const ArabicIndicDigits::Mark& m, const std::optional<Choice>& shape, const ArabicIndicDigits::Band& digits) {
    const double h = digits.bottom - digits.top;
    return shape && (shape->glyph == 0x066B || shape->glyph == 0x066C) && m.box.height < 0.6 * h &&
           m.box.height > m.box.width && m.box.bottom() >= digits.bottom - 0.15 * h && m.box.bottom() <= digits.bottom + 0.25 * h;
}

// A word of one letter written onto a number's right: a mark no taller than the digits, down to
// their baseline or below it, no wider than a glyph, with a space on its own right or the
// line's end.
bool isJoinedLetter(const std::vector<ArabicIndicDigits::Mark>& all, std::size_t at, const ArabicIndicDigits::Band& digits) {
    const double h = digits.bottom - digits.top;
    const PixelRect& box = all[at].box;
    return box.width <= 1.2 * h && box.y >= digits.top - 0.2 * h && box.bottom() >= digits.bottom - 0.1 * h &&
           box.height <= 1.4 * h && (at + 1 == all.size() || all[at + 1].box.x - box.right() >= 0.3 * h);
}

// Whether background inside the mark's ink is closed off from its sides: a loop.
bool hasLoop(const ArabicIndicDigits::Mark& m) {
    const auto sizes = loopSizes(m);
    return std::accumulate(sizes.begin(), sizes.end(), 0) >= 2;
}

// A degree sign: a small ring at the digits' top, over their middle at most.
bool isDegreeBeside(const ArabicIndicDigits::Mark& m, const ArabicIndicDigits::Band& digits) {
    const double h = digits.bottom - digits.top;
    return m.pieces.size() == 1 && std::max(m.box.width, m.box.height) <= 0.7 * h && m.box.y <= digits.top + 0.25 * h &&
           m.box.bottom() <= digits.top + 0.6 * h && hasLoop(m);
}

// A bracket around a number reaches over the digits' top and under their baseline, narrow as a one.
bool isBracketBeside(const ArabicIndicDigits::Mark& m, const ArabicIndicDigits::Band& digits) {
    const double h = digits.bottom - digits.top;
    return m.pieces.size() == 1 && m.box.height >= 1.2 * h && m.box.width <= 0.7 * h && m.box.y < digits.top &&
           m.box.bottom() > digits.bottom + 0.1 * h;
}

// Signs that stand tight beside a number's digits as no letter of a word does.
bool isSignBeside(const ArabicIndicDigits::Mark& m, const ArabicIndicDigits::Band& digits) {
    return isDashBeside(m, digits) || isDegreeBeside(m, digits) || isBracketBeside(m, digits);
}

// Waw, the conjunction, is one stroke with a loop on the digits' baseline and a tail under it;
// the other letters written alone onto a word have dots or stand taller.
bool isWaw(const ArabicIndicDigits::Mark& m, const ArabicIndicDigits::Band& digits) {
    const double h = digits.bottom - digits.top;
    return m.pieces.size() == 1 && m.box.bottom() >= digits.bottom + 0.15 * h && m.box.y >= digits.top + 0.1 * h && hasLoop(m);
}

// A zero's shape alone between words, a space off the ink on both sides and at the middle of the
// digits' height (`digitHeight`, of the line's other digits), is a middle dot.
std::optional<ArabicIndicDigits::Number> middleDot(const std::vector<ArabicIndicDigits::Mark>& all,
                                                   const std::vector<std::optional<Choice>>& shape, std::size_t at,
                                                   double digitHeight) {
    if (!shape[at] || shape[at]->glyph != 0x0660 || at == 0 || at + 1 >= all.size() || digitHeight <= 0) return std::nullopt;
    std::vector<int> bottoms;
    for (std::size_t i = 0; i < all.size(); ++i)
        if (shape[i] && ArabicIndicDigits::isFullDigit(shape[i]->glyph)) bottoms.push_back(all[i].box.bottom());
    const double h = digitHeight, baseline = median(bottoms), middle = all[at].box.y + all[at].box.height / 2.0;
    const PixelRect& box = all[at].box;
    if (std::max(box.width, box.height) > 0.35 * h || middle < baseline - 0.75 * h || middle > baseline - 0.25 * h ||
        box.x - all[at - 1].box.right() < 0.3 * h || all[at + 1].box.x - box.right() < 0.3 * h)
        return std::nullopt;
    return ArabicIndicDigits::Number{"\u00B7", box, {{"\u00B7", box, static_cast<float>(1.0 - shape[at]->distance)}}, {}, {}, {}, {}, {}};
}

// The decimal separator of small type binarises as a stroke no template matches, or as its head
// and its tail apart, which a colon's two dots are taken for: a mark of one piece or two, in the
// lower half of the digits' height down to their baseline (Naskh hangs its tail a little under
// it), tight between two digits one to nine. A time's colon reaches higher, to the middle of the
// digits.
bool isDecimalPointBetween(const std::vector<ArabicIndicDigits::Mark>& all, const std::vector<std::optional<Choice>>& shape,
                           std::size_t at) {
    if (at == 0 || at + 1 >= all.size() || all[at].pieces.size() > 2) return false;
    auto digit = [&](std::size_t k) { return shape[k] && !shape[k]->latinLike && ArabicIndicDigits::isFullDigit(shape[k]->glyph); };
    if (!digit(at - 1) || !digit(at + 1)) return false;
    // The two digits' own height: the line's alifs stand taller than small figures.
    const PixelRect &box = all[at].box, &left = all[at - 1].box, &right = all[at + 1].box;
    const double h = std::max(left.height, right.height), top = std::min(left.y, right.y),
                 baseline = std::max(left.bottom(), right.bottom());
    return std::min(left.height, right.height) >= 0.75 * h && std::abs(left.bottom() - right.bottom()) <= 0.15 * h &&
           box.height >= 0.25 * h && box.height <= 0.6 * h && box.width <= 0.4 * h && box.y >= top + 0.45 * h &&
           std::abs(box.bottom() - baseline) <= 0.35 * h && box.x - left.right() <= 0.45 * h && right.x - box.right() <= 0.45 * h;
}

// The number marks [a, b) make, checked where they stand: the digits one to nine on one
// baseline, zeros smaller, separators between digits, and other ink no closer than a space.
std::optional<ArabicIndicDigits::Number> number(const std::vector<ArabicIndicDigits::Mark>& all,
                                                const std::vector<std::optional<Choice>>& shapes, std::size_t a,
                                                std::size_t b) {
    auto shape = shapes;
    // A separator stands between digits, on their baseline or high: a mark of its shape ending
    // the digits at their middle height, clear of both, is a small zero (a short upright dash
    // in small Kufi).
    {
        std::vector<int> digitTops, digitBottoms;
        for (std::size_t m = a; m < b; ++m)
            if (ArabicIndicDigits::isFullDigit(shape[m]->glyph))
                digitTops.push_back(all[m].box.y), digitBottoms.push_back(all[m].box.bottom());
        const double top = digitTops.empty() ? 0 : median(digitTops), bottom = digitTops.empty() ? 0 : median(digitBottoms);
        const double h = bottom - top;
        for (const std::size_t end : {a, b - 1}) {
            const PixelRect& box = all[end].box;
            const char32_t glyph = shape[end]->glyph;
            if (b - a >= 2 && h > 0 && (glyph == 0x066B || glyph == 0x066C) && box.height <= 0.45 * h && box.y >= top + 0.2 * h &&
                box.bottom() <= bottom - 0.2 * h)
                shape[end] = Choice{0x0660, shape[end]->distance, false, true};
        }
    }
    while (a < b && isSeparator(shape[a]->glyph)) ++a;
    while (b > a && isSeparator(shape[b - 1]->glyph)) --b;
    std::vector<int> tops, bottoms, tallTops;
    for (std::size_t m = a; m < b; ++m)
        if (ArabicIndicDigits::isFullDigit(shape[m]->glyph)) {
            tops.push_back(all[m].box.y), bottoms.push_back(all[m].box.bottom());
            if (shape[m]->glyph != 0x0665) tallTops.push_back(all[m].box.y);
        }
    // A five that a Latin zero matches better needs a digit beyond doubt beside it: not a one,
    // which a Latin one matches nearly as well, nor a seven or an eight, the shapes of a Latin
    // V and A beside Latin figures ("22A", "SV").
    const auto first = shape.begin() + static_cast<std::ptrdiff_t>(a);
    const auto last = shape.begin() + static_cast<std::ptrdiff_t>(b);
    const bool latinLike = std::any_of(first, last, [](const std::optional<Choice>& c) { return c->latinLike; });
    // Digits one to nine stand about as tall as each other: a small mark of a digit's shape
    // beside taller ones (a Naskh guillemet's chevron beside Latin figures) vouches for none.
    int tallest = 0;
    for (std::size_t m = a; m < b; ++m)
        if (ArabicIndicDigits::isFullDigit(shape[m]->glyph)) tallest = std::max(tallest, all[m].box.height);
    bool sure = false;
    for (std::size_t m = a; m < b && !sure; ++m) {
        const Choice& c = *shape[m];
        const bool lookAlike = c.glyph == 0x0661 || c.glyph == 0x0667 || c.glyph == 0x0668;
        sure = ArabicIndicDigits::isFullDigit(c.glyph) && !c.latinLike && (!lookAlike || !latinLike) &&
               all[m].box.height >= 0.6 * tallest;
    }
    if (tops.empty() || !sure) return std::nullopt;
    const bool arabicSeparator = std::any_of(first, last, [](const std::optional<Choice>& c) {
        return c->glyph == 0x066B || c->glyph == 0x066C;
    });
    const ArabicIndicDigits::Band band{median(tops), median(bottoms)};
    // A five stops short of the other digits' top in some faces (Naskh): beside fives a four
    // reaches over the band as a bracket does, not over the other digits' top.
    const ArabicIndicDigits::Band tall{tallTops.empty() ? band.top : median(tallTops), band.bottom};
    const double h = band.bottom - band.top;
    // An Arabic comma after the number stands close on its left, then a space.
    const bool comma = a > 0 && isCommaAfter(all[a - 1], shape[a - 1], band) &&
                       (a < 2 || all[a - 1].box.x - all[a - 2].box.right() >= 0.3 * h);
    // Other ink closer than a space: the marks end a word (an alif reads as a one). A dash of a
    // range ("٣–٧"), a minus sign, a degree sign or a bracket may stand close, and so may a word
    // of one letter before the number.
    // Brackets tight on both sides enclose the number; the one on its right is no letter on it.
    const bool enclosed = !comma && a > 0 && b < all.size() && all[a].box.x - all[a - 1].box.right() < 0.3 * h &&
                          all[b].box.x - all[b - 1].box.right() < 0.3 * h && isBracketBeside(all[a - 1], band) &&
                          isBracketBeside(all[b], band);
    const bool joined = !enclosed && b < all.size() && all[b].box.x - all[b - 1].box.right() < 0.3 * h && isJoinedLetter(all, b, band);
    if ((a > 0 && !comma && all[a].box.x - all[a - 1].box.right() < 0.3 * h && !isSignBeside(all[a - 1], band)) ||
        (b < all.size() && !joined && all[b].box.x - all[b - 1].box.right() < 0.3 * h && !isSignBeside(all[b], band)))
        return std::nullopt;
    ArabicIndicDigits::Number n;
    for (std::size_t m = a; m < b; ++m) {
        const PixelRect& box = all[m].box;
        std::optional<Choice> c = shape[m];
        // A separator's shape is known; where it stands tells which one it is.
        if (c->byPlace || c->byTeeth || c->readAsHeh) {
        } else if (isSeparator(c->glyph) && c->glyph != U':') {
            c = closest(all[m], band, maxDistance, Among::separators);
        } else if (c->glyph != U':' && c->glyph != percentSign) {
            const double limit = b - a == 1 && !c->readAsQuestionMark ? maxDistance / 2 : maxDistance;
            const Choice byShape = *c;
            c = closest(all[m], band, limit, byShape.latinLike ? Among::arabic : Among::all);
            // Where it stands may bring a Latin digit's template about as close as the glyph its
            // shape told beyond doubt (a Sans five's oval, over a zero's): in a number with the
            // Arabic decimal or thousands separator, which Latin figures never have, that glyph
            // stands.
            if (!c && !byShape.latinLike && arabicSeparator)
                if (auto arabic = closest(all[m], band, limit, Among::arabic); arabic && arabic->glyph == byShape.glyph)
                    c = arabic;
        }
        if (!c) return std::nullopt;
        bool fits = true;
        if (ArabicIndicDigits::isFullDigit(c->glyph))
            fits = box.height >= 0.6 * h && std::abs(box.bottom() - band.bottom) <= 0.2 * h && !isBracketBeside(all[m], tall);
        else if (c->glyph == percentSign)
            fits = (m == a || m + 1 == b) && (isPercentSign(all[m], h) || isPercentSign(all[m], tall.bottom - tall.top)) &&
                   std::abs(box.bottom() - band.bottom) <= 0.25 * h;
        else if (c->glyph == U':')  // Naskh sets its lower dot a little under the baseline
            // and its upper dot as high as the other digits' top, above a five's.
            fits = isColon(all[m], h) && box.y >= tall.top - 0.1 * h && box.bottom() <= band.bottom + 0.2 * h;
        else if (isSeparator(c->glyph))
            fits = box.height < 0.7 * h;
        else
            fits = box.height < 0.5 * h;
        if (!fits) return std::nullopt;
        n.text += utf8(c->glyph);
        n.box = n.box.united(box);
        n.glyphs.push_back({utf8(c->glyph), box, static_cast<float>(1.0 - c->distance)});
    }
    // In a right-to-left line the percent sign stands left of the digits and the minus sign
    // right of them, close, with a space or the line's end beyond it; both are read in their
    // logical places, the sign after the digits and the minus before them.
    if (n.text.starts_with(utf8(percentSign)) && b - a > 1) {
        std::rotate(n.glyphs.begin(), n.glyphs.begin() + 1, n.glyphs.end());
        n.text = n.text.substr(utf8(percentSign).size()) + utf8(percentSign);
    }
    // A zero is a dot amid a digit's advance: the space beside it counts from where a digit's
    // ink would end.
    std::vector<int> widths;
    for (std::size_t m = a; m < b; ++m)
        if (ArabicIndicDigits::isFullDigit(shape[m]->glyph)) widths.push_back(all[m].box.width);
    const PixelRect& lastMark = all[b - 1].box;
    const double lastRight = shape[b - 1]->glyph == 0x0660 ? std::max<double>(lastMark.right(), lastMark.centerX() + median(widths) / 2)
                                                             : lastMark.right();
    const bool minus = !joined && b < all.size() && isDashBeside(all[b], band) && all[b].box.x - lastRight < 0.3 * h &&
                       (b + 1 == all.size() || all[b + 1].box.x - all[b].box.right() >= 0.3 * h);
    if (minus) {
        n.text = "\u2212" + n.text;
        n.box = n.box.united(all[b].box);
        n.glyphs.insert(n.glyphs.begin(), {"\u2212", all[b].box, 1.0f});
    }
    // Letters alone look like some digits: a number of those is no number written onto a word.
    if (joined && ArabicIndicDigits::mayBeLetters(n)) return std::nullopt;
    if (joined) {
        n.joined = all[b].box;
        if (isWaw(all[b], band)) n.joinedLetter = "\u0648";
    }
    // The degree sign follows the number on whichever side the line sets it.
    // Small Naskh sets it a little further off than the other signs.
    const bool ringLeft = a > 0 && !comma && all[a].box.x - all[a - 1].box.right() < 0.4 * h && isDegreeBeside(all[a - 1], band);
    const bool ringRight = !ringLeft && !minus && !joined && b < all.size() && all[b].box.x - all[b - 1].box.right() < 0.4 * h &&
                           isDegreeBeside(all[b], band);
    if (ringLeft || ringRight) {
        const PixelRect& ring = all[ringLeft ? a - 1 : b].box;
        n.text += "\u00B0";
        n.box = n.box.united(ring);
        n.glyphs.push_back({"\u00B0", ring, 1.0f});
        // Beyond the sign, an Arabic comma a space off the next word, or a unit written onto it.
        const bool commaAfterRing = ringLeft && a >= 2 && isCommaAfter(all[a - 2], shape[a - 2], band) &&
                                    (a < 3 || all[a - 2].box.x - all[a - 3].box.right() >= 0.3 * h);
        if (commaAfterRing) {
            n.text += arabicComma;
            n.box = n.box.united(all[a - 2].box);
            n.glyphs.push_back({arabicComma, all[a - 2].box, 1.0f});
        } else if (ringLeft && a >= 2 && ring.x - all[a - 2].box.right() < 0.3 * h) {
            n.unit = all[a - 2].box;
        }
    }
    if (enclosed && !minus && !ringLeft && !ringRight) {
        n.opening = all[b].box;
        n.closing = all[a - 1].box;
    }
    if (comma) {
        n.text += arabicComma;
        n.box = n.box.united(all[a - 1].box);
        n.glyphs.push_back({arabicComma, all[a - 1].box, 1.0f});
    }
    return n;
}

// The mark as one piece where its pieces are one stroke the cut at half the contrast broke.
std::optional<ArabicIndicDigits::Mark> strokeOf(Pix* gray, const ArabicIndicDigits::Mark& m) {
    if (!ArabicFaintDigits::joined(gray, m.box, m.ink)) return std::nullopt;
    ArabicIndicDigits::Mark whole = m;
    whole.pieces = {m.box};
    return whole;
}

// Whether a number's glyph reads as a digit one to nine.
bool isFullDigitGlyph(const RecognizedSymbol& g) {
    return ArabicIndicDigits::isFullDigit(icu::UnicodeString::fromUTF8(g.text).char32At(0));
}

} // namespace

std::optional<std::string> ArabicIndicDigits::classify(const Mark& mark, const std::optional<Band>& band) {
    if (auto c = closest(mark, band, maxDistance)) return utf8(c->glyph);
    return std::nullopt;
}

std::vector<ArabicIndicDigits::Mark> ArabicIndicDigits::marksAbout(Pix* gray, const PixelRect& box) {
    const int pad = box.height / 2;
    const PixelRect area{box.x - pad, box.y - pad, box.width + 2 * pad, box.height + 2 * pad};
    auto found = marks(gray, area);
    const PixelRect seen = area.intersected({0, 0, pixGetWidth(gray), pixGetHeight(gray)});
    const bool buttonAsInk = std::any_of(found.begin(), found.end(), [&](const Mark& m) {
        return std::any_of(m.pieces.begin(), m.pieces.end(), [&](const PixelRect& p) {
            return p.x <= seen.x && p.right() >= seen.right() && p.height >= box.height;
        });
    });
    if (!buttonAsInk || pad < 4) return found;
    const int tighter = pad / 2;
    return marks(gray, {box.x - tighter, box.y - tighter, box.width + 2 * tighter, box.height + 2 * tighter});
}

std::vector<PixelRect> ArabicIndicDigits::piecesAbout(Pix* gray, const PixelRect& box) {
    std::vector<PixelRect> pieces;
    for (const auto& m : marksAbout(gray, box)) pieces.insert(pieces.end(), m.pieces.begin(), m.pieces.end());
    return pieces;
}

namespace {

thread_local ArabicIndicDigits::KeptMarks* keptMarks = nullptr;

// The marks of `rect`, which lies inside `gray`.
std::vector<ArabicIndicDigits::Mark> marksIn(Pix* gray, const PixelRect& rect) {
    using Mark = ArabicIndicDigits::Mark;
    const l_uint32* data = pixGetData(gray);
    const int wpl = pixGetWpl(gray);
    std::vector<int> px(static_cast<std::size_t>(rect.area()));
    for (int y = 0; y < rect.height; ++y) {
        const l_uint32* line = data + static_cast<std::ptrdiff_t>(rect.y + y) * wpl;
        for (int x = 0; x < rect.width; ++x)
            px[static_cast<std::size_t>(y * rect.width + x)] = static_cast<int>(GET_DATA_BYTE(line, rect.x + x));
    }
    // The background is what the rim shows; ink is what stands out from it by half the contrast.
    auto at = [&](int x, int y) { return px[static_cast<std::size_t>(y * rect.width + x)]; };
    std::vector<int> rim;
    for (int x = 0; x < rect.width; ++x) rim.push_back(at(x, 0)), rim.push_back(at(x, rect.height - 1));
    for (int y = 0; y < rect.height; ++y) rim.push_back(at(0, y)), rim.push_back(at(rect.width - 1, y));
    const int bg = static_cast<int>(median(rim));
    // Two ranks of the area's grey values, counted rather than sorted: sorting every pixel of
    // the area cost more than finding its marks.
    std::array<std::size_t, 256> counts{};
    for (int v : px) ++counts[static_cast<std::size_t>(v)];
    auto ranked = [&](std::size_t rank) {
        std::size_t seen = 0;
        for (int v = 0; v < 255; ++v)
            if ((seen += counts[static_cast<std::size_t>(v)]) > rank) return v;
        return 255;
    };
    const int darkest = ranked(px.size() / 50), lightest = ranked(px.size() - 1 - px.size() / 50);
    const bool darkText = bg - darkest >= lightest - bg;
    const int fg = darkText ? darkest : lightest;
    if (std::abs(bg - fg) < 40) return {};
    const int threshold = (bg + fg) / 2;
    std::vector<std::uint8_t> ink(px.size());
    for (std::size_t i = 0; i < px.size(); ++i) ink[i] = darkText ? px[i] <= threshold : px[i] >= threshold;

    // Connected pieces (eight neighbours).
    struct Piece {
        PixelRect box;
        std::vector<int> pixels;
    };
    std::vector<Piece> pieces;
    std::vector<std::uint8_t> seen(ink.size(), 0);
    std::vector<int> stack;
    for (int start = 0; start < static_cast<int>(ink.size()); ++start) {
        if (!ink[static_cast<std::size_t>(start)] || seen[static_cast<std::size_t>(start)]) continue;
        Piece piece;
        int l = rect.width, t = rect.height, r = -1, b = -1;
        stack.assign(1, start);
        seen[static_cast<std::size_t>(start)] = 1;
        while (!stack.empty()) {
            const int p = stack.back();
            stack.pop_back();
            piece.pixels.push_back(p);
            const int x = p % rect.width, y = p / rect.width;
            l = std::min(l, x), r = std::max(r, x), t = std::min(t, y), b = std::max(b, y);
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    const int nx = x + dx, ny = y + dy;
                    if (nx < 0 || ny < 0 || nx >= rect.width || ny >= rect.height) continue;
                    const auto q = static_cast<std::size_t>(ny * rect.width + nx);
                    if (ink[q] && !seen[q]) seen[q] = 1, stack.push_back(static_cast<int>(q));
                }
        }
        piece.box = {l, t, r - l + 1, b - t + 1};
        pieces.push_back(std::move(piece));
    }
    std::sort(pieces.begin(), pieces.end(), [](const Piece& a, const Piece& b) { return a.box.x < b.box.x; });

    // Pieces that share most of the narrower one's columns are one mark: a letter and its dots.
    std::vector<std::vector<const Piece*>> groups;
    std::vector<PixelRect> boxes;
    for (const auto& piece : pieces) {
        bool joined = false;
        for (std::size_t g = 0; g < groups.size() && !joined; ++g) {
            const int overlap = std::min(boxes[g].right(), piece.box.right()) - std::max(boxes[g].x, piece.box.x);
            if (overlap * 2 >= std::min(boxes[g].width, piece.box.width)) {
                groups[g].push_back(&piece);
                boxes[g] = boxes[g].united(piece.box);
                joined = true;
            }
        }
        if (!joined) groups.push_back({&piece}), boxes.push_back(piece.box);
    }
    std::vector<Mark> out;
    for (std::size_t g = 0; g < groups.size(); ++g) {
        Mark m;
        m.box = {rect.x + boxes[g].x, rect.y + boxes[g].y, boxes[g].width, boxes[g].height};
        m.ink.assign(static_cast<std::size_t>(m.box.area()), 0);
        for (const Piece* piece : groups[g]) {
            m.pieces.push_back({rect.x + piece->box.x, rect.y + piece->box.y, piece->box.width, piece->box.height});
            for (int p : piece->pixels) {
                const int x = p % rect.width - boxes[g].x, y = p / rect.width - boxes[g].y;
                m.ink[static_cast<std::size_t>(y * m.box.width + x)] = 1;
            }
        }
        out.push_back(std::move(m));
    }
    std::sort(out.begin(), out.end(), [](const Mark& a, const Mark& b) { return a.box.x < b.box.x; });
    return out;
}

} // namespace

ArabicIndicDigits::KeptMarks::KeptMarks(Pix* gray) : gray_(gray), outer_(keptMarks) { keptMarks = this; }

ArabicIndicDigits::KeptMarks::~KeptMarks() { keptMarks = outer_; }

std::vector<ArabicIndicDigits::Mark> ArabicIndicDigits::marks(Pix* gray, const PixelRect& area) {
    const PixelRect rect = area.intersected({0, 0, pixGetWidth(gray), pixGetHeight(gray)});
    if (rect.width < 3 || rect.height < 3) return {};
    if (!keptMarks || keptMarks->gray_ != gray) return marksIn(gray, rect);
    const std::array<int, 4> key{rect.x, rect.y, rect.width, rect.height};
    auto it = keptMarks->marks_.find(key);
    if (it == keptMarks->marks_.end()) it = keptMarks->marks_.emplace(key, marksIn(gray, rect)).first;
    return it->second;
}

std::vector<ArabicIndicDigits::Number> ArabicIndicDigits::numbers(Pix* gray, const PixelRect& area,
                                                                   const std::vector<PixelRect>& readAsLatin,
                                                                   const std::vector<PixelRect>& readAsHeh,
                                                                   const std::vector<PixelRect>& readAsQuestionMarks) {
    // A mark cut by the area's side (a zero the region finder took for a speck beside its line)
    // would read as another glyph or as ink closer than a space: the area grows over it.
    PixelRect grown = area;
    auto all = marks(gray, grown);
    for (int round = 0; round < 3 && !all.empty(); ++round) {
        const int step = std::max(4, area.height / 2);
        const PixelRect seen = grown.intersected({0, 0, pixGetWidth(gray), pixGetHeight(gray)});
        const bool left = seen.x > 0 && std::any_of(all.begin(), all.end(), [&](const Mark& m) { return m.box.x <= seen.x; });
        const bool right = seen.right() < pixGetWidth(gray) &&
                           std::any_of(all.begin(), all.end(), [&](const Mark& m) { return m.box.right() >= seen.right(); });
        if (!left && !right) break;
        if (left) grown.x -= step, grown.width += step;
        if (right) grown.width += step;
        all = marks(gray, grown);
    }
    // By shape alone first: which marks may be digits, and how tall the digits are.
    std::vector<std::optional<Choice>> shape(all.size());
    std::vector<int> heights;
    for (std::size_t i = 0; i < all.size(); ++i) {
        shape[i] = closest(all[i], std::nullopt, maxDistance);
        // Five in some faces is the oval of a Latin zero: beside Arabic-Indic digits it is a five.
        if (auto five = shape[i] ? std::nullopt : closest(all[i], std::nullopt, maxDistance, Among::arabic);
            five && five->glyph == 0x0665)
            shape[i] = Choice{five->glyph, five->distance, true};
        // So is it where the engine read alone on it the heh it also looks like ("الحلقة ه"),
        // whatever its place tells: its shape stands.
        if (shape[i] && shape[i]->glyph == 0x0665 && centredInAny(all[i].box, readAsHeh)) {
            shape[i]->latinLike = false;
            shape[i]->readAsHeh = true;
        }
        if (shape[i] && !shape[i]->latinLike && ArabicIndicDigits::isFullDigit(shape[i]->glyph) && centredInAny(all[i].box, readAsQuestionMarks))
            shape[i]->readAsQuestionMark = true;
        // A thin stroke broken in two by the cut is one digit where its faint ink joins it.
        if (!shape[i] && all[i].pieces.size() == 2)
            if (auto whole = strokeOf(gray, all[i]))
                if (auto c = closest(*whole, std::nullopt, maxDistance); c && ArabicIndicDigits::isFullDigit(c->glyph))
                    all[i] = std::move(*whole), shape[i] = c;
        if (shape[i] && ArabicIndicDigits::isFullDigit(shape[i]->glyph)) heights.push_back(all[i].box.height);
    }
    // So may a thin stroke break into two marks side by side, each an arm of the digit (a small
    // Naskh seven as two ones): where its faint ink joins them, the whole is that digit.
    for (std::size_t i = 0; i + 1 < all.size(); ++i) {
        // Each arm and the digit they make stand no wider than tall.
        const auto armLike = [&](std::size_t k) {
            return (!shape[k] || shape[k]->glyph == 0x0661) && all[k].pieces.size() == 1 && all[k].box.width <= all[k].box.height;
        };
        const PixelRect both = all[i].box.united(all[i + 1].box);
        if (all[i + 1].box.x > all[i].box.right() + 1 || both.width > both.height || !armLike(i) || !armLike(i + 1)) continue;
        auto whole = strokeOf(gray, unitedMarks(all[i], all[i + 1]));
        if (!whole) continue;
        const auto c = closest(*whole, std::nullopt, maxDistance);
        if (!c || !ArabicIndicDigits::isFullDigit(c->glyph) || c->glyph == 0x0661) continue;
        all[i] = std::move(*whole), shape[i] = c;
        all.erase(all.begin() + static_cast<std::ptrdiff_t>(i) + 1);
        shape.erase(shape.begin() + static_cast<std::ptrdiff_t>(i) + 1);
        heights.clear();
        for (std::size_t k = 0; k < all.size(); ++k)
            if (shape[k] && ArabicIndicDigits::isFullDigit(shape[k]->glyph)) heights.push_back(all[k].box.height);
    }
    const double height = median(heights);
    // A mark no template matches that stands tight beside a digit may be two digits touching.
    for (std::size_t i = 0; i < all.size(); ++i) {
        // Beside a digit beyond doubt: a Latin zero's oval taken for a five stands beside capitals.
        const auto digitAt = [&](std::size_t k) {
            return k < all.size() && shape[k] && !shape[k]->latinLike && ArabicIndicDigits::isFullDigit(shape[k]->glyph);
        };
        const bool besideDigit = (i > 0 && digitAt(i - 1) && all[i].box.x - all[i - 1].box.right() < 0.5 * height) ||
                                 (digitAt(i + 1) && all[i + 1].box.x - all[i].box.right() < 0.5 * height);
        // Where the engine read Latin look-alikes on the mark, it saw no Arabic letters joined there.
        const bool readLatin = centredInAny(all[i].box, readAsLatin);
        if (shape[i] || (!besideDigit && !readLatin)) continue;
        auto parts = touchingDigitsOf(all[i], height);
        // So may a digit whose thin stroke the cut broke, touching another.
        if (!parts && all[i].pieces.size() == 2)
            if (auto whole = strokeOf(gray, all[i])) parts = touchingDigitsOf(*whole, height);
        if (!parts) continue;
        all[i] = std::move(parts->first);
        all.insert(all.begin() + static_cast<std::ptrdiff_t>(i) + 1, std::move(parts->second));
        shape[i] = closest(all[i], std::nullopt, maxDistance);
        shape.insert(shape.begin() + static_cast<std::ptrdiff_t>(i) + 1, closest(all[i + 1], std::nullopt, maxDistance));
        ++i;
    }
    // A digit that a separator's or a Latin digit's template nearly matches too (a Kufi two): a
    // mark as tall as the other digits is no separator, and, as with the five above, beside a
    // digit beyond doubt it is no Latin digit.
    for (std::size_t i = 0; i < all.size(); ++i)
        if (!shape[i] && !heights.empty() && all[i].box.height >= 0.8 * height)
            if (auto tall = closest(all[i], std::nullopt, maxDistance, Among::tall))
                shape[i] = Choice{tall->glyph, tall->distance, true};
    // A percent sign is as tall as the digits beside it, which in a line of smaller digits (in
    // brackets after a word) may be shorter than the line's other figures.
    auto digitHeightBeside = [&](std::size_t i) {
        for (const std::size_t k : {i - 1, i + 1})
            if (k < all.size() && shape[k] && ArabicIndicDigits::isFullDigit(shape[k]->glyph)) return all[k].box.height;
        return 0;
    };
    // A five stops short of the other digits' top in some faces (Sans, Naskh), the percent sign
    // does not: beside a five it is measured against the other digits alone.
    std::vector<int> tallHeights;
    for (std::size_t i = 0; i < all.size(); ++i)
        if (shape[i] && ArabicIndicDigits::isFullDigit(shape[i]->glyph) && shape[i]->glyph != 0x0665)
            tallHeights.push_back(all[i].box.height);
    const double tallHeight = tallHeights.empty() ? 0 : median(tallHeights);
    auto percentAt = [&](const Mark& m, std::size_t i) {
        return isPercentSign(m, height) || isPercentSign(m, digitHeightBeside(i)) || (tallHeight > 0 && isPercentSign(m, tallHeight));
    };
    for (std::size_t i = 0; i < all.size(); ++i) {
        if (shape[i]) continue;
        if (isDecimalPointBetween(all, shape, i)) {
            shape[i] = Choice{0x066B, 0, false, true};
            continue;
        }
        if (isColon(all[i], height)) {
            shape[i] = Choice{U':', 0};
            continue;
        }
        if (percentAt(all[i], i)) {
            shape[i] = Choice{percentSign, 0};
            continue;
        }
        // A percent sign's dot may stand mostly past its stroke's columns (small Naskh): a mark
        // of its own, read as a zero, that still shares a column with the stroke.
        for (const std::size_t k : {i - 1, i + 1}) {
            if (k >= all.size() || all[k].pieces.size() != 1 || (shape[k] && shape[k]->glyph != 0x0660) ||
                std::min(all[i].box.right(), all[k].box.right()) <= std::max(all[i].box.x, all[k].box.x))
                continue;
            const std::size_t first = std::min(i, k), second = std::max(i, k);
            Mark both = unitedMarks(all[first], all[second]);
            if (both.pieces.size() != 3 || !percentAt(both, i)) continue;
            all[first] = std::move(both);
            shape[first] = Choice{percentSign, 0};
            all.erase(all.begin() + static_cast<std::ptrdiff_t>(second));
            shape.erase(shape.begin() + static_cast<std::ptrdiff_t>(second));
            i = first;
            break;
        }
    }
    // The lower dot of a small percent sign may run into the digit on its right (small Naskh):
    // the sign short of it and, tight beside, a mark no template matches, which cut at a thin
    // column near its left is the dot and a digit one to nine.
    for (std::size_t i = 0; i + 1 < all.size(); ++i) {
        if (shape[i] || shape[i + 1] || all[i].pieces.size() != 2 || all[i + 1].pieces.size() != 1 ||
            all[i + 1].box.x > all[i].box.right() + 1)
            continue;
        const Mark& m = all[i + 1];
        const int w = m.box.width;
        std::vector<std::pair<int, int>> cuts;  // ink in the column, the column
        for (int x = 1; x <= w / 2; ++x) cuts.push_back({inkInColumn(m, x), x});
        std::stable_sort(cuts.begin(), cuts.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        for (const auto& cut : cuts) {
            Mark dot = columnsOfMark(m, 0, cut.second), digit = columnsOfMark(m, cut.second + 1, w);
            if (dot.box.empty() || digit.box.empty()) continue;
            const auto c = closest(digit, std::nullopt, maxDistance);
            if (!c || !ArabicIndicDigits::isFullDigit(c->glyph)) continue;
            Mark sign = unitedMarks(all[i], dot);
            if (!isPercentSign(sign, digit.box.height)) continue;
            all[i] = std::move(sign), shape[i] = Choice{percentSign, 0};
            all[i + 1] = std::move(digit), shape[i + 1] = c;
            break;
        }
    }
    // A two by its binarised ink may be a three whose light middle tooth ran into another.
    for (std::size_t i = 0; i < all.size(); ++i)
        if (shape[i]) {
            const char32_t told = ArabicFaintDigits::told(gray, all[i].box, shape[i]->glyph);
            shape[i]->byTeeth = told != shape[i]->glyph;
            shape[i]->glyph = told;
        }
    // Strokes of the line as tall as a one: alifs and lams beside a number, or its ones; and
    // Latin figures, whose digits' shapes a Latin template matches better.
    std::vector<int> strokes;
    for (std::size_t i = 0; i < all.size(); ++i)
        if (shape[i] && (shape[i]->glyph == 0x0661 || (shape[i]->latinLike && ArabicIndicDigits::isFullDigit(shape[i]->glyph))))
            strokes.push_back(all[i].box.height);
    // Digits stand nearly as tall as the alifs of their line; marks under half their height
    // that match digits are punctuation (a Naskh guillemet's chevrons read as twos).
    auto smallBesideLetters = [&](const Number& n) {
        std::vector<int> digits;
        for (const auto& g : n.glyphs)
            if (isFullDigitGlyph(g)) digits.push_back(g.box.height);
        const double tall = 1.8 * median(digits);
        return !digits.empty() && std::any_of(strokes.begin(), strokes.end(), [&](int h) { return h >= tall; });
    };
    std::vector<Number> out;
    for (std::size_t i = 0; i < all.size();) {
        if (!shape[i]) {
            const bool speckSized = height > 0 && std::max(all[i].box.width, all[i].box.height) <= 0.35 * height;
            if (auto speck = speckSized ? zeroTiedWithSeparator(all[i]) : std::nullopt) {
                auto asZero = shape;
                asZero[i] = speck;
                if (auto dot = middleDot(all, asZero, i, height)) out.push_back(std::move(*dot));
            }
            ++i;
            continue;
        }
        std::size_t j = i + 1;
        while (j < all.size() && shape[j]) ++j;
        // Marks i..j-1 may be digits; a space parts numbers. Digits have one advance each, so
        // narrow ones (a one, a zero) stand wider apart.
        // Zeros and separators stand close to the digits beside them: one a space off is a
        // mark of its own (a middle dot, a comma).
        auto small = [&](std::size_t m) { return shape[m]->glyph == 0x0660 || shape[m]->glyph == 0x066B || shape[m]->glyph == 0x066C; };
        std::size_t start = i;
        for (std::size_t k = i + 1; k <= j; ++k) {
            const int gap = k < j ? all[k].box.x - all[k - 1].box.right() : 0;
            const bool apart = k < j && (small(k) || small(k - 1)) && gap > 0.45 * height;
            if (k < j && !apart && (gap <= 0.5 * height || all[k].box.centerX() - all[k - 1].box.centerX() <= height))
                continue;
            // Marks of a word before the number may run into it (the dot and letter of an
            // abbreviation read as a zero and a separator, a bracket as a one): failing whole,
            // the run is tried from each digit one to nine or percent sign on.
            // A number found after such a word leaves the marks before the word to search
            // again: a run may hold two numbers with a letter between them ("٧ و٨").
            for (std::size_t end = k; end > start;) {
                std::size_t from = start;
                auto n = number(all, shape, start, end);
                const auto opens = [&](std::size_t f) { return isFullDigit(shape[f]->glyph) || shape[f]->glyph == percentSign; };
                for (std::size_t f = start + 1; !n && f < end; ++f)
                    if (opens(f) && (n = number(all, shape, f, end))) from = f;
                // So may a word after it (a comma and a hamza beside a day): the run up to each
                // digit one to nine, the longest first.
                for (std::size_t to = end - 1; !n && to > start; --to)
                    if (isFullDigit(shape[to - 1]->glyph)) n = number(all, shape, start, to);
                // Brackets around it, taller than what they enclose, may read as digits on both sides.
                if (!n && end >= start + 3) {
                    int inner = 0;
                    for (std::size_t m = start + 1; m + 1 < end; ++m) inner = std::max(inner, all[m].box.height);
                    if (all[start].box.height > inner && all[end - 1].box.height > inner && opens(start + 1) &&
                        (n = number(all, shape, start + 1, end - 1)))
                        from = start + 1;
                }
                if (!n && end == start + 1) n = middleDot(all, shape, start, height);
                if (n && !smallBesideLetters(*n)) out.push_back(std::move(*n));
                end = n && from > start ? from : start;
            }
            start = k;
        }
        i = j;
    }
    std::stable_sort(out.begin(), out.end(), [](const Number& a, const Number& b) { return a.box.x < b.box.x; });
    // Two numbers with a dash alone between them are a range, one word with its en dash, read
    // left to right as a run of numbers is.
    for (std::size_t k = 1; k < out.size(); ++k) {
        auto& before = out[k - 1];
        const auto& after = out[k];
        const auto dash = std::find_if(all.begin(), all.end(), [&](const Mark& m) {
            return m.box.x >= before.box.right() && m.box.right() <= after.box.x;
        });
        const Band band{static_cast<double>(std::max(before.box.y, after.box.y)),
                        static_cast<double>(std::min(before.box.bottom(), after.box.bottom()))};
        if (dash == all.end() || !isDashBeside(*dash, band) || (dash + 1 != all.end() && dash[1].box.right() <= after.box.x) ||
            dash->box.x - before.box.right() > band.bottom - band.top || after.box.x - dash->box.right() > band.bottom - band.top)
            continue;
        before.text += "\u2013" + after.text;
        before.glyphs.push_back({"\u2013", dash->box, 1.0f});
        before.glyphs.insert(before.glyphs.end(), after.glyphs.begin(), after.glyphs.end());
        before.box = before.box.united(after.box);
        out.erase(out.begin() + static_cast<std::ptrdiff_t>(k--));
    }
    return out;
}

bool ArabicIndicDigits::mayBeDigitsReadAsLatin(const std::string& word) {
    // Seven and eight are a V and an A, two and three a Y, four an E, six a T, one an I or l,
    // nine a 9, zero and five an o, four a t. A lone Latin zero counts too: two such digits
    // drawn touching read as one.
    static constexpr std::string_view lookAlikes = "AEIOTVYlot0179";
    return (word.size() >= 2 || word == "0") && std::all_of(word.begin(), word.end(), [](char c) { return lookAlikes.find(c) != std::string_view::npos; });
}

std::vector<PixelRect> ArabicIndicDigits::readAsFive(const std::vector<RecognizedWord>& words, bool figuresFound) {
    const auto arabicWordOn = [&](bool right, const PixelRect& of) {
        return std::any_of(words.begin(), words.end(), [&](const RecognizedWord& o) {
            return (right ? o.box.x >= of.right() : o.box.right() <= of.x) && hasArabicLetter(o.text);
        });
    };
    const bool arabicFigures = figuresFound || std::any_of(words.begin(), words.end(), [](const RecognizedWord& w) {
        const auto cps = text::codePoints(w.text);
        return std::any_of(cps.begin(), cps.end(), isDigit);
    });
    std::vector<PixelRect> boxes;
    for (const auto& w : words) {
        const bool right = arabicWordOn(true, w.box), left = arabicWordOn(false, w.box);
        if (w.text == "\u0647" || (w.text == "0" && ((right && left) || ((right || left) && arabicFigures))))
            boxes.push_back(w.box);
    }
    return boxes;
}

std::vector<PixelRect> ArabicIndicDigits::readAsQuestionMarks(const std::vector<RecognizedWord>& words) {
    std::vector<PixelRect> boxes;
    for (const auto& w : words)
        if (w.symbols.size() == 1 && (w.text == "\u061F" || w.text == "?")) boxes.push_back(w.symbols.front().box);
    return boxes;
}

bool ArabicIndicDigits::mayBeLetters(const Number& number) {
    return std::all_of(number.glyphs.begin(), number.glyphs.end(), [](const RecognizedSymbol& g) {
        return g.text == utf8(0x0660) || g.text == utf8(0x0661) || g.text == utf8(0x0664) || g.text == utf8(0x0665) ||
               g.text == utf8(0x0669);
    });
}

void ArabicIndicDigits::readInto(std::vector<Number> numbers, std::vector<RecognizedWord>& words) {
    for (auto& n : numbers) {
        auto inColumns = [&](const PixelRect& r) { return r.centerX() >= n.box.x && r.centerX() < n.box.right(); };
        // The engine boxes a word's first letter wide, over the space beside it: a lone glyph
        // wholly inside the box of the letter it looks like is that letter ("تم التسليم" read
        // with a one).
        const std::string lookAlike = n.glyphs.size() == 1 ? letterOfDigitShape(n.text) : "";
        const auto letterOn = [&](const RecognizedSymbol& s) {
            const bool around = !lookAlike.empty() && s.text == lookAlike && s.box.x <= n.box.x && s.box.right() >= n.box.right();
            return (inColumns(s.box) || around) && hasArabicLetter(s.text);
        };
        const bool letters = std::any_of(words.begin(), words.end(), [&](const RecognizedWord& w) {
            return std::any_of(w.symbols.begin(), w.symbols.end(), letterOn);
        });
        // Among words, a one-glyph number the engine read as a word of one letter ("الحلقة ه")
        // is the digit: those letters stand alone in no word. Alone on its line it may be an
        // initial.
        int others = 0;
        const bool loneLetter = n.glyphs.size() == 1 && std::all_of(words.begin(), words.end(), [&](const RecognizedWord& w) {
            const bool over = std::any_of(w.symbols.begin(), w.symbols.end(), letterOn);
            others += !over && hasArabicLetter(w.text);
            return !over || (text::codePoints(w.text).size() == 1 && inColumns(w.box));
        });
        // A four or five the engine read as the letter of its likeness ("ع", "ه") boxed as a word
        // of its own on the digit or beside it: that letter stands alone in no word. A longer
        // word's letter it set on the same ink is that word's own letter, boxed astray.
        const std::string likeness = n.text == utf8(0x0664) || n.text == utf8(0x0665) ? letterOfDigitShape(n.text) : "";
        const auto readAsLikeness = [&](const RecognizedWord& w) {
            return !likeness.empty() && w.text == likeness && w.box.x < n.box.right() && n.box.x < w.box.right();
        };
        const bool likenessRead = std::any_of(words.begin(), words.end(), readAsLikeness) &&
                                  std::any_of(words.begin(), words.end(), [&](const RecognizedWord& w) {
                                      return !readAsLikeness(w) && hasArabicLetter(w.text) && text::codePoints(w.text).size() > 1;
                                  });
        if (likenessRead) std::erase_if(words, readAsLikeness);
        // A mark the engine read alone on the number ("؟" for a small four) shows it saw a glyph
        // of its own there: a letter of the next word it boxed on the same ink is boxed astray.
        const bool readAsMark = std::any_of(words.begin(), words.end(), [&](const RecognizedWord& w) {
            return w.symbols.size() == 1 && inColumns(w.symbols.front().box) && !isDotLike(w.text) &&
                   !text::hasLetterOrDigit(w.text);
        });
        // So does a word of look-alikes or figures it read on the number's columns alone ("١٤٢"
        // as "VEY").
        const bool readAsOwnWord = std::any_of(words.begin(), words.end(), [&](const RecognizedWord& w) {
            return !w.symbols.empty() && !hasArabicLetter(w.text) && !isDotLike(w.text) &&
                   std::all_of(w.symbols.begin(), w.symbols.end(), [&](const RecognizedSymbol& s) { return inColumns(s.box); });
        });
        // One letter the engine read over two digits one to nine or more is none of them ("١٤"
        // as "ل"): a letter's ink is one piece, its dots aside.
        const auto fullDigits = std::count_if(n.glyphs.begin(), n.glyphs.end(), isFullDigitGlyph);
        const bool letterOverFigures = fullDigits >= 2 && std::all_of(words.begin(), words.end(), [&](const RecognizedWord& w) {
            const bool over = std::any_of(w.symbols.begin(), w.symbols.end(), [&](const RecognizedSymbol& s) {
                return inColumns(s.box) && hasArabicLetter(s.text);
            });
            return !over ||
                   (text::codePoints(w.text).size() == 1 && w.box.x >= n.box.x - 2 && w.box.right() <= n.box.right() + 2);
        });
        // Nor is a word that mixes Arabic letters with Latin figures the engine read on the
        // number's columns ("١٤" as "غ16"): no Arabic word holds Latin figures, it saw digits there.
        const bool figuresAmongLetters = std::any_of(words.begin(), words.end(), [&](const RecognizedWord& w) {
            return hasArabicLetter(w.text) && std::any_of(w.symbols.begin(), w.symbols.end(), [&](const RecognizedSymbol& s) {
                       return inColumns(s.box) && s.text.size() == 1 && isLatin(static_cast<char32_t>(s.text.front()));
                   });
        });
        if (letters && mayBeLetters(n) && !(loneLetter && others > 0) && !likenessRead && !readAsMark && !letterOverFigures &&
            !figuresAmongLetters)
            continue;
        // A Latin word of four letters or more the engine is sure of over the whole number
        // ("VoLTE") is Latin capitals with the shapes of digits. So is a code of Latin figures and
        // a capital no Arabic-Indic digit looks like ("5G"), or four letters with such a capital,
        // read one glyph on each digit: a word reaching past the number holds a letter beside it
        // ("و٨" as "Ng"), and a few capitals alone may be the digits' look-alikes ("٣٤٥" as "PEo").
        const bool latinWord = std::any_of(words.begin(), words.end(), [&](const RecognizedWord& w) {
            const auto cps = text::codePoints(w.text);
            if (cps.size() < 2 || w.box.x > n.box.x + 2 || w.box.right() < n.box.right() - 2) return false;
            auto letter = [](char32_t c) { return (c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z'); };
            if (w.confidence >= 0.9f && cps.size() >= 4 && std::all_of(cps.begin(), cps.end(), letter)) return true;
            static constexpr std::u32string_view capitalLookAlikes = U"AEIOTVY";
            if (cps.size() != n.glyphs.size() || w.box.right() > n.box.right() + 2 || w.box.x < n.box.x - 2) return false;
            return w.confidence >= 0.85f && std::all_of(cps.begin(), cps.end(), [&](char32_t c) { return letter(c) || isLatin(c); }) &&
                   (cps.size() >= 4 || std::any_of(cps.begin(), cps.end(), isLatin)) &&
                   std::any_of(cps.begin(), cps.end(), [](char32_t c) {
                       return c >= U'A' && c <= U'Z' && capitalLookAlikes.find(c) == std::u32string_view::npos;
                   });
        });
        if (latinWord) continue;
        // So are Latin figures and a percent sign the engine is sure of over the whole number
        // ("100%") where the number holds no percent sign: the Latin sign's rings read as a
        // degree sign, its zeros as fives.
        const bool latinPercent = n.text.find(utf8(percentSign)) == std::string::npos &&
                                  std::any_of(words.begin(), words.end(), [&](const RecognizedWord& w) {
                                      return w.confidence >= 0.9f && w.text.size() >= 2 && w.text.back() == '%' &&
                                             w.box.x <= n.box.x + 2 && w.box.right() >= n.box.right() - 2 &&
                                             std::all_of(w.text.begin(), w.text.end() - 1, [](char c) { return c >= '0' && c <= '9'; });
                                  });
        if (latinPercent) continue;
        RecognizedWord digits;
        digits.text = n.text;
        digits.box = n.box;
        digits.confidence = 1;
        for (const auto& g : n.glyphs) digits.confidence = std::min(digits.confidence, g.confidence);
        digits.symbols = std::move(n.glyphs);
        // A word the engine read around the number (its brackets) takes the number in its place.
        std::optional<std::pair<std::size_t, std::size_t>> around;
        const bool middleDotNumber = n.text == "\u00B7";
        for (std::size_t k = 0; k < words.size(); ++k) {
            auto& w = words[k];
            // The engine's own figures touching the number are a reading of its ink, and so is
            // a mark of punctuation that touches its side (a sliver of its last glyph), but for a
            // bracket, which the number's marks left out.
            const std::size_t length = w.symbols.size();
            const auto holds = [&](const char* b) {
                return std::any_of(w.symbols.begin(), w.symbols.end(), [&](const RecognizedSymbol& s) { return s.text == b; });
            };
            const bool bothBrackets = holds("(") && holds(")");
            const auto isCovered = [&](const RecognizedSymbol& s) {
                const bool bracket = s.text == "(" || s.text == ")";
                // A letter of a longer word boxed on the number's ink is that word's where the engine
                // read the number alone (as its likeness or a mark), or the number is a middle dot
                // ("سبتمبر ·").
                if ((likenessRead || readAsMark || readAsOwnWord || middleDotNumber) && length > 1 && hasArabicLetter(s.text))
                    return false;
                // The engine boxes a bracket wide, over the digit beside it: of a word it read as
                // brackets around the number, one reaching past the number's side encloses it.
                if (bracket && bothBrackets && (s.box.x < n.box.x || s.box.right() > n.box.right())) return false;
                // A letter stretched well past the number's side is clipped to that side below.
                const int reach = std::max(n.box.x - s.box.x, s.box.right() - n.box.right());
                if (hasArabicLetter(s.text) && reach > 0.3 * n.box.height) return false;
                // The engine's box may stand a pixel off a small mark's (a middle dot read as a zero),
                // and a word of its own read as a zero or a stop stands beside a middle dot's ink
                // by up to its width: the dot is what it read.
                const int apart = std::max(s.box.x - n.box.right(), n.box.x - s.box.right());
                if (middleDotNumber && w.symbols.size() == 1 && apart <= std::max(2, n.box.width) && isDotLike(s.text)) return true;
                return inColumns(s.box) || (s.box.x < n.box.right() + 2 && n.box.x < s.box.right() + 2 && isFigures(s.text)) ||
                       (!bracket && s.box.x <= n.box.right() && n.box.x <= s.box.right() && !text::hasLetterOrDigit(s.text));
            };
            const auto firstCovered = static_cast<std::size_t>(
                std::find_if(w.symbols.begin(), w.symbols.end(), isCovered) - w.symbols.begin());
            const auto covered = std::erase_if(w.symbols, isCovered);
            if (covered > 0 && firstCovered > 0 && firstCovered < w.symbols.size() &&
                std::none_of(w.symbols.begin(), w.symbols.end(), [](const RecognizedSymbol& s) { return text::hasLetterOrDigit(s.text); }))
                around = {k, firstCovered};
            // A letter the engine stretched over the number keeps only its word's side of it (its
            // own side where the word has no other letter beside the number).
            int leftOf = 0, rightOf = 0;
            for (const auto& s : w.symbols) leftOf += s.box.right() <= n.box.x, rightOf += s.box.x >= n.box.right();
            bool clipped = false;
            for (auto& s : w.symbols) {
                const int left = std::max(s.box.x, n.box.x), right = std::min(s.box.right(), n.box.right());
                if (right <= left) continue;
                const bool keepLeft = leftOf != rightOf ? leftOf > rightOf : n.box.x - s.box.x > s.box.right() - n.box.right();
                if (keepLeft) s.box = {std::min(s.box.x, n.box.x - 1), s.box.y, std::max(1, n.box.x - s.box.x), s.box.height};
                else s.box = {n.box.right(), s.box.y, std::max(1, s.box.right() - n.box.right()), s.box.height};
                clipped = true;
            }
            if (covered == 0 && !clipped) continue;
            if (covered > 0) digits.line = w.line;
            w.fitToSymbols();
        }
        // The letter written onto the number opens its word: it is read before the digits.
        std::vector<RecognizedSymbol> letter;
        for (auto& w : words) {
            const auto on = [&](const RecognizedSymbol& s) { return s.box.centerX() >= n.joined.x && s.box.centerX() < n.joined.right(); };
            const auto arabicOn = [&](const RecognizedSymbol& s) { return on(s) && hasArabicLetter(s.text); };
            if (n.joined.width <= 0 || std::none_of(w.symbols.begin(), w.symbols.end(), arabicOn)) continue;
            std::copy_if(w.symbols.begin(), w.symbols.end(), std::back_inserter(letter), arabicOn);
            std::erase_if(w.symbols, arabicOn);
            w.fitToSymbols();
        }
        // The ink is one letter: where the engine read more there ("لو" for "و"), the one its
        // shape tells is it.
        if (letter.size() > 1 && !n.joinedLetter.empty())
            if (const auto told = std::find_if(letter.begin(), letter.end(), [&](const RecognizedSymbol& s) { return s.text == n.joinedLetter; });
                told != letter.end())
                letter = {*told};
        // Where the engine read it as nothing or as Latin letters, it did not know the letter.
        if (letter.empty() && !n.joinedLetter.empty()) {
            for (auto& w : words)
                if (std::erase_if(w.symbols, [&](const RecognizedSymbol& s) {
                        const int shared = std::min(s.box.right(), n.joined.right()) - std::max(s.box.x, n.joined.x);
                        return 2 * shared >= std::min(s.box.width, n.joined.width) && !hasArabicLetter(s.text);
                    }) > 0)
                    w.fitToSymbols();
            letter.push_back({n.joinedLetter, n.joined, 0.8f});
        }
        if (letter.size() == 1) {
            digits.symbols.insert(digits.symbols.begin(), letter.front());
            digits.fitToSymbols();
        }
        // The engine's letter written onto the number's sign is read after it.
        if (n.unit.width > 0)
            for (auto& w : words) {
                const auto on = [&](const RecognizedSymbol& s) {
                    return hasArabicLetter(s.text) && s.box.centerX() >= n.unit.x && s.box.centerX() < n.unit.right();
                };
                if (w.symbols.size() != 1 || !on(w.symbols.front())) continue;
                digits.symbols.push_back(w.symbols.front());
                w.symbols.clear();
                digits.fitToSymbols();
            }
        // Brackets the engine dropped beside the digits, or read as other marks.
        if (n.opening.width > 0) {
            const auto on = [](const RecognizedSymbol& s, const PixelRect& b) {
                return s.box.centerX() >= b.x - 1 && s.box.centerX() <= b.right() + 1;
            };
            const auto onBracket = [&](const RecognizedSymbol& s) { return on(s, n.opening) || on(s, n.closing); };
            const auto narrow = [&](const RecognizedSymbol& s) { return s.box.width <= 2 * std::max(n.opening.width, n.closing.width); };
            const auto anySymbol = [&](const auto& test) {
                return std::any_of(words.begin(), words.end(), [&](const RecognizedWord& w) {
                    return std::any_of(w.symbols.begin(), w.symbols.end(), test);
                });
            };
            // One bracket read as such and the other as a Latin look-alike ("C)") is no reading of both.
            const auto readAsBracket = [&](const PixelRect& b) {
                return anySymbol([&](const RecognizedSymbol& s) { return on(s, b) && (s.text == "(" || s.text == ")"); });
            };
            const bool openRead = readAsBracket(n.opening), closeRead = readAsBracket(n.closing);
            const bool lookAlike = anySymbol([&](const RecognizedSymbol& s) {
                const auto cps = text::codePoints(s.text);
                return onBracket(s) && cps.size() == 1 && ScriptText::isLatinLetter(cps[0]) && narrow(s);
            });
            if ((!(openRead || closeRead) || (lookAlike && !(openRead && closeRead))) && !around) {
                for (auto& w : words)
                    if (std::erase_if(w.symbols, [&](const RecognizedSymbol& s) { return onBracket(s) && narrow(s); }) > 0) w.fitToSymbols();
                digits.symbols.insert(digits.symbols.begin(), {"(", n.opening, digits.confidence});
                digits.symbols.push_back({")", n.closing, digits.confidence});
                digits.fitToSymbols();
            }
        }
        if (around && !words[around->first].symbols.empty()) {
            auto& host = words[around->first].symbols;
            host.insert(host.begin() + static_cast<std::ptrdiff_t>(std::min(around->second, host.size())), digits.symbols.begin(),
                        digits.symbols.end());
            words[around->first].confidence = std::min(words[around->first].confidence, digits.confidence);
            words[around->first].fitToSymbols();
            std::erase_if(words, [](const RecognizedWord& w) { return w.symbols.empty(); });
            continue;
        }
        std::erase_if(words, [](const RecognizedWord& w) { return w.symbols.empty(); });
        const auto at = std::find_if(words.begin(), words.end(),
                                     [&](const RecognizedWord& w) { return w.box.x > digits.box.x; });
        words.insert(at, std::move(digits));
    }
}

} // namespace kelvora
