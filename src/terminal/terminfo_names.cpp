// SPDX-License-Identifier: MIT
#include "terminal/terminfo_names.h"

#include <algorithm>
#include <cstddef>

namespace kofferix {

// The standard terminfo capability names (terminfo(5)), in the standard order of the compiled format,
// the obsolete termcap ones (OT...) at the end of each kind included, since a compiled entry keeps a
// place for them too. The lists were written out once from the terminfo library's own tables of
// names (boolnames, numnames, strnames); a test compares them with those. New capabilities are only
// ever added at the end of a kind: an entry compiled with more than these has values no name here
// stands for, and they are left out. Each list is one text, so that the program carries no table of
// pointers to relocate when it starts.
// clang-format off
const std::string_view kPredefinedFlagNames =
    "bw am xsb xhp xenl eo gn hc "              // 0-7
    "km hs in da db mir msgr os "               // 8-15
    "eslok xt hz ul xon nxon mc5i chts "        // 16-23
    "nrrmc npc ndscr ccc bce hls xhpa crxm "    // 24-31
    "daisy xvpa sam cpix lpix OTbs OTns OTnc "  // 32-39
    "OTMT OTNL OTpt OTxr";                      // 40-43

const std::string_view kPredefinedNumberNames =
    "cols it lines lm xmc pb vt wsl "               // 0-7
    "nlab lh lw ma wnum colors pairs ncv "          // 8-15
    "bufsz spinv spinh maddr mjump mcs mls npins "  // 16-23
    "orc orl orhi orvi cps widcs btns bitwin "      // 24-31
    "bitype OTug OTdC OTdN OTdB OTdT OTkn";         // 32-38

const std::string_view kPredefinedStringNames =
    "cbt bel cr csr tbc clear el ed "                     // 0-7
    "hpa cmdch cup cud1 home civis cub1 mrcup "           // 8-15
    "cnorm cuf1 ll cuu1 cvvis dch1 dl1 dsl "              // 16-23
    "hd smacs blink bold smcup smdc dim smir "            // 24-31
    "invis prot rev smso smul ech rmacs sgr0 "            // 32-39
    "rmcup rmdc rmir rmso rmul flash ff fsl "             // 40-47
    "is1 is2 is3 if ich1 il1 ip kbs "                     // 48-55
    "ktbc kclr kctab kdch1 kdl1 kcud1 krmir kel "         // 56-63
    "ked kf0 kf1 kf10 kf2 kf3 kf4 kf5 "                   // 64-71
    "kf6 kf7 kf8 kf9 khome kich1 kil1 kcub1 "             // 72-79
    "kll knp kpp kcuf1 kind kri khts kcuu1 "              // 80-87
    "rmkx smkx lf0 lf1 lf10 lf2 lf3 lf4 "                 // 88-95
    "lf5 lf6 lf7 lf8 lf9 rmm smm nel "                    // 96-103
    "pad dch dl cud ich indn il cub "                     // 104-111
    "cuf rin cuu pfkey pfloc pfx mc0 mc4 "                // 112-119
    "mc5 rep rs1 rs2 rs3 rf rc vpa "                      // 120-127
    "sc ind ri sgr hts wind ht tsl "                      // 128-135
    "uc hu iprog ka1 ka3 kb2 kc1 kc3 "                    // 136-143
    "mc5p rmp acsc pln kcbt smxon rmxon smam "            // 144-151
    "rmam xonc xoffc enacs smln rmln kbeg kcan "          // 152-159
    "kclo kcmd kcpy kcrt kend kent kext kfnd "            // 160-167
    "khlp kmrk kmsg kmov knxt kopn kopt kprv "            // 168-175
    "kprt krdo kref krfr krpl krst kres ksav "            // 176-183
    "kspd kund kBEG kCAN kCMD kCPY kCRT kDC "             // 184-191
    "kDL kslt kEND kEOL kEXT kFND kHLP kHOM "             // 192-199
    "kIC kLFT kMSG kMOV kNXT kOPT kPRV kPRT "             // 200-207
    "kRDO kRPL kRIT kRES kSAV kSPD kUND rfi "             // 208-215
    "kf11 kf12 kf13 kf14 kf15 kf16 kf17 kf18 "            // 216-223
    "kf19 kf20 kf21 kf22 kf23 kf24 kf25 kf26 "            // 224-231
    "kf27 kf28 kf29 kf30 kf31 kf32 kf33 kf34 "            // 232-239
    "kf35 kf36 kf37 kf38 kf39 kf40 kf41 kf42 "            // 240-247
    "kf43 kf44 kf45 kf46 kf47 kf48 kf49 kf50 "            // 248-255
    "kf51 kf52 kf53 kf54 kf55 kf56 kf57 kf58 "            // 256-263
    "kf59 kf60 kf61 kf62 kf63 el1 mgc smgl "              // 264-271
    "smgr fln sclk dclk rmclk cwin wingo hup "            // 272-279
    "dial qdial tone pulse hook pause wait u0 "           // 280-287
    "u1 u2 u3 u4 u5 u6 u7 u8 "                            // 288-295
    "u9 op oc initc initp scp setf setb "                 // 296-303
    "cpi lpi chr cvr defc swidm sdrfq sitm "              // 304-311
    "slm smicm snlq snrmq sshm ssubm ssupm sum "          // 312-319
    "rwidm ritm rlm rmicm rshm rsubm rsupm rum "          // 320-327
    "mhpa mcud1 mcub1 mcuf1 mvpa mcuu1 porder mcud "      // 328-335
    "mcub mcuf mcuu scs smgb smgbp smglp smgrp "          // 336-343
    "smgt smgtp sbim scsd rbim rcsd subcs supcs "         // 344-351
    "docr zerom csnm kmous minfo reqmp getm setaf "       // 352-359
    "setab pfxl devt csin s0ds s1ds s2ds s3ds "           // 360-367
    "smglr smgtb birep binel bicr colornm defbi endbi "   // 368-375
    "setcolor slines dispc smpch rmpch smsc rmsc pctrm "  // 376-383
    "scesc scesa ehhlm elhlm elohlm erhlm ethlm evhlm "   // 384-391
    "sgr1 slength OTi2 OTrs OTnl OTbc OTko OTma "         // 392-399
    "OTG2 OTG3 OTG1 OTG4 OTGR OTGL OTGU OTGD "            // 400-407
    "OTGH OTGV OTGC meml memu box1";                      // 408-413
// clang-format on

std::vector<std::string_view> namesOf(std::string_view list) {
    std::vector<std::string_view> names;
    for (std::size_t start = 0; start < list.size();) {
        const std::size_t end = std::min(list.find(' ', start), list.size());
        if (end > start) names.push_back(list.substr(start, end - start));
        start = end + 1;
    }
    return names;
}

}  // namespace kofferix
