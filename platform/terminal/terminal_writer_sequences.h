#pragma once
// Every sequence the writer may send. Most come from the terminal's description (the terminfo
// name in the first column); the rest are fixed and spelled out below the table.
//
// | terminfo | sequence (xterm's) | what it does                                 | source       |
// |----------|--------------------|----------------------------------------------|--------------|
// | cup      | CSI Pl ; Pc H      | cursor to a row and column (CUP)             | ECMA-48      |
// | hpa      | CSI Pc G           | cursor to a column of its row (CHA)          | ECMA-48      |
// | vpa      | CSI Pl d           | cursor to a row in its column (VPA)          | ECMA-48      |
// | cuf cub  | CSI Pn C, CSI Pn D | cursor right, left by Pn (CUF, CUB)          | ECMA-48      |
// | cud cuu  | CSI Pn B, CSI Pn A | cursor down, up by Pn (CUD, CUU)             | ECMA-48      |
// | cuf1     | CSI C              | one column right                             | ECMA-48      |
// | cub1     | BS                 | one column left                              | ECMA-48      |
// | cud1     | LF                 | one row down (the output modes add no CR)    | ECMA-48      |
// | cuu1     | CSI A              | one row up                                   | ECMA-48      |
// | cr       | CR                 | to the first column (the left margin inside  | ECMA-48,     |
// |          |                    | the margins)                                 | xterm        |
// | el       | CSI K              | erase to the end of the row (EL)             | ECMA-48      |
// | ech      | CSI Pn X           | erase Pn cells, the cursor stays (ECH)       | ECMA-48      |
// | ich ich1 | CSI Pn @           | insert Pn blank cells (ICH)                  | ECMA-48      |
// | dch dch1 | CSI Pn P           | delete Pn cells (DCH)                        | ECMA-48      |
// | rep      | CSI Pn b           | repeat the character before Pn times (REP),  | ECMA-48      |
// |          |                    | sent after the character's own bytes         |              |
// | csr      | CSI Pt ; Pb r      | the scroll region's rows (DECSTBM); homes    | xterm        |
// | -        | CSI r              | the region back to the whole screen, in the  | xterm        |
// |          |                    | reset after a fatal signal (writerModes)     |              |
// | ind      | LF                 | at the region's bottom: scroll up one (IND)  | ECMA-48      |
// | ri       | ESC M              | at the region's top: scroll down one (RI)    | ECMA-48      |
// | indn rin | CSI Pn S, CSI Pn T | scroll the region up, down by Pn (SU, SD)    | ECMA-48      |
// | sc rc    | ESC 7, ESC 8       | save and restore the cursor (DECSC, DECRC,   | xterm        |
// |          |                    | which restores the rendition too)            |              |
// | clear    | CSI H CSI 2 J      | cursor home, erase the screen (CUP, ED)      | ECMA-48      |
// | civis    | CSI ? 25 l         | hide the cursor (DECTCEM)                    | xterm        |
// | cnorm    | CSI ? 12 l ? 25 h  | show the cursor, steady                      | xterm        |
// | cvvis    | CSI ? 12 ; 25 h    | show the cursor, very visible                | xterm        |
// | Ss       | CSI Ps SP q        | the cursor's shape: 2 block, 4 underline     | xterm        |
// |          |                    | (DECSCUSR)                                   |              |
// | -        | CSI Ps ; ... m     | the rendition (SGR): 0 reset, 1 bold, 2 dim, | ECMA-48      |
// |          |                    | 5 blink, 7 reverse, 22 25 27 their resets,   |              |
// |          |                    | 30-37 90-97 39 foreground, 40-47 49 back.    |              |
// | -        | CSI ? 69 h / l     | left and right margins allowed (DECLRMM);    | xterm        |
// |          |                    | reset, it drops them too                     |              |
// | -        | CSI Pl ; Pr s      | the left and right margins (DECSLRM); homes  | xterm        |
// | -        | CSI s              | the margins at the screen's edges (DECSLRM); | xterm        |
// |          |                    | also in that reset (writerModes)             |              |
// | -        | CSI Pn ' }         | insert Pn blank columns at the cursor's      | xterm (VT420)|
// |          |                    | column, inside margins and region (DECIC)    |              |
// | -        | CSI Pn ' ~         | delete Pn columns likewise (DECDC)           | xterm (VT420)|
//
// DECSLRM, DECIC and DECDC are sent only to a terminal that answered the query for DECLRMM
// (the backend asks); while DECLRMM is reset CSI s would save the cursor instead.
namespace platform::writer::seq {

constexpr const char* csi = "\x1b[";
constexpr const char* sgrEnd = "m";
constexpr const char* marginsModeOn = "\x1b[?69h";
constexpr const char* marginsModeOff = "\x1b[?69l";
constexpr const char* marginsFull = "\x1b[s";
constexpr const char* marginsEnd = "s";  // after CSI Pl ; Pr
constexpr const char* attributesOff = "\x1b[0m";
constexpr const char* insertColumns = "'}";  // after CSI and the count
constexpr const char* deleteColumns = "'~";

}  // namespace platform::writer::seq
