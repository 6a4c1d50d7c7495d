#pragma once
// Lists and request files as the tests of the server use them: list lines
// of real shapes (grids, .EU and .EURO routes, a Canadian postcode, the old
// US, Latin-1), and requests as FBB writes them for a server.
#include <string>
#include <string_view>

namespace tarnwell::bbs::test {

// A list with LF line ends, a comment and a heading as sysops keep them.
inline constexpr std::string_view kWestList =
    "; BBS list of the west, kept by N0TST\n"
    "KA6XYZ  .#NCA.CA.USA.NOAM { SACRAMENTO CA 95814 }\n"
    "N6RME  .#NCA.CA.USA.NOAM { EL DORADO CA 95623 }\n"
    "W6ABC  .CM97.#NCA.CA.USA.NOAM { SAN JOSE CA 95113 }\n"
    "N0JAL  .CN85SJ.OR.USA.NOAM { DAMASCUS OR }\n"
    "KL7AA  .#ANC.AK.USA.NOAM { ANCHORAGE AK 99501 }\n"
    "KL7FBK  .BP64.#FBK.AK.USA.NOAM { FAIRBANKS AK 99701 }\n"
    "W9JUN  .#SEIN.IN.US.NOAM { NORTH VERNON IN 47250 }\n";

// One with CR LF line ends, Latin-1 and European routes.
inline constexpr std::string_view kEastList =
    "DB0XYZ  .JO31MK.#NRW.DEU.EU { ESSEN 45127 }\r\n"
    "DB0MUE  .#BAY.DEU.EU { M\xdcNCHEN 80331 }\r\n"
    "GB7ABC  .#22.GBR.EURO { LEEDS LS1 }\r\n"
    "F6ABC  .FRPA.FRA.EU\r\n"
    "VE3XYZ  .#SON.ON.CAN.NOAM { TORONTO ON M5H2N2 }\r\n"
    "KA6XYZ  .#NCA.CA.USA.NOAM { SACRAMENTO CA 95815 }\r\n";

// A request of a user of the BBS, as FBB hands it to the server.
inline std::string LocalRequest(std::string_view sender, std::string_view title, std::string_view bodyLines) {
  return "SP BBSLST < " + std::string(sender) + "\n" + std::string(title) + "\n" + std::string(bodyLines) +
         "\n/EX\n";
}

}  // namespace tarnwell::bbs::test
