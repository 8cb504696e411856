#!/usr/bin/env python3
"""Writes countries_table.inc, the country table behind Countries (countries.h).

Names and ISO codes come from Debian's iso-codes package (ISO 3166-1 as JSON); the calling codes,
demonyms, extra name forms and ICAO's own document codes are kept below. Run it again after
changing this file or upgrading iso-codes, and commit the result: the build never runs it.

    python3 src/features/autofill/generate_countries.py [path/to/iso_3166-1.json]
"""

import json
import os
import sys

ISO_JSON = "/usr/share/iso-codes/json/iso_3166-1.json"

# ITU-T E.164 country codes by ISO alpha-2. Territories that share a code are listed with it (the
# North American Numbering Plan is "1" for all its members; the area code is part of the number).
# Places without a telephone service of their own have none. The Holy See has 379 reserved but
# dials +39 in practice, which is what a phone field wants.
CALLING_CODES = {
    "AD": "376", "AE": "971", "AF": "93", "AG": "1", "AI": "1", "AL": "355", "AM": "374",
    "AO": "244", "AQ": "672", "AR": "54", "AS": "1", "AT": "43", "AU": "61", "AW": "297",
    "AX": "358", "AZ": "994", "BA": "387", "BB": "1", "BD": "880", "BE": "32", "BF": "226",
    "BG": "359", "BH": "973", "BI": "257", "BJ": "229", "BL": "590", "BM": "1", "BN": "673",
    "BO": "591", "BQ": "599", "BR": "55", "BS": "1", "BT": "975", "BV": "", "BW": "267",
    "BY": "375", "BZ": "501", "CA": "1", "CC": "61", "CD": "243", "CF": "236", "CG": "242",
    "CH": "41", "CI": "225", "CK": "682", "CL": "56", "CM": "237", "CN": "86", "CO": "57",
    "CR": "506", "CU": "53", "CV": "238", "CW": "599", "CX": "61", "CY": "357", "CZ": "420",
    "DE": "49", "DJ": "253", "DK": "45", "DM": "1", "DO": "1", "DZ": "213", "EC": "593",
    "EE": "372", "EG": "20", "EH": "212", "ER": "291", "ES": "34", "ET": "251", "FI": "358",
    "FJ": "679", "FK": "500", "FM": "691", "FO": "298", "FR": "33", "GA": "241", "GB": "44",
    "GD": "1", "GE": "995", "GF": "594", "GG": "44", "GH": "233", "GI": "350", "GL": "299",
    "GM": "220", "GN": "224", "GP": "590", "GQ": "240", "GR": "30", "GS": "500", "GT": "502",
    "GU": "1", "GW": "245", "GY": "592", "HK": "852", "HM": "", "HN": "504", "HR": "385",
    "HT": "509", "HU": "36", "ID": "62", "IE": "353", "IL": "972", "IM": "44", "IN": "91",
    "IO": "246", "IQ": "964", "IR": "98", "IS": "354", "IT": "39", "JE": "44", "JM": "1",
    "JO": "962", "JP": "81", "KE": "254", "KG": "996", "KH": "855", "KI": "686", "KM": "269",
    "KN": "1", "KP": "850", "KR": "82", "KW": "965", "KY": "1", "KZ": "7", "LA": "856",
    "LB": "961", "LC": "1", "LI": "423", "LK": "94", "LR": "231", "LS": "266", "LT": "370",
    "LU": "352", "LV": "371", "LY": "218", "MA": "212", "MC": "377", "MD": "373", "ME": "382",
    "MF": "590", "MG": "261", "MH": "692", "MK": "389", "ML": "223", "MM": "95", "MN": "976",
    "MO": "853", "MP": "1", "MQ": "596", "MR": "222", "MS": "1", "MT": "356", "MU": "230",
    "MV": "960", "MW": "265", "MX": "52", "MY": "60", "MZ": "258", "NA": "264", "NC": "687",
    "NE": "227", "NF": "672", "NG": "234", "NI": "505", "NL": "31", "NO": "47", "NP": "977",
    "NR": "674", "NU": "683", "NZ": "64", "OM": "968", "PA": "507", "PE": "51", "PF": "689",
    "PG": "675", "PH": "63", "PK": "92", "PL": "48", "PM": "508", "PN": "64", "PR": "1",
    "PS": "970", "PT": "351", "PW": "680", "PY": "595", "QA": "974", "RE": "262", "RO": "40",
    "RS": "381", "RU": "7", "RW": "250", "SA": "966", "SB": "677", "SC": "248", "SD": "249",
    "SE": "46", "SG": "65", "SH": "290", "SI": "386", "SJ": "47", "SK": "421", "SL": "232",
    "SM": "378", "SN": "221", "SO": "252", "SR": "597", "SS": "211", "ST": "239", "SV": "503",
    "SX": "1", "SY": "963", "SZ": "268", "TC": "1", "TD": "235", "TF": "", "TG": "228",
    "TH": "66", "TJ": "992", "TK": "690", "TL": "670", "TM": "993", "TN": "216", "TO": "676",
    "TR": "90", "TT": "1", "TV": "688", "TW": "886", "TZ": "255", "UA": "380", "UG": "256",
    "UM": "", "US": "1", "UY": "598", "UZ": "998", "VA": "39", "VC": "1", "VE": "58",
    "VG": "1", "VI": "1", "VN": "84", "VU": "678", "WF": "681", "WS": "685", "YE": "967",
    "YT": "262", "ZA": "27", "ZM": "260", "ZW": "263",
}

# Demonyms as nationality lists write them, the usual adjective first.
DEMONYMS = {
    "AD": ["Andorran"], "AE": ["Emirati"], "AF": ["Afghan"], "AG": ["Antiguan", "Barbudan"],
    "AI": ["Anguillian"], "AL": ["Albanian"], "AM": ["Armenian"], "AO": ["Angolan"], "AQ": [],
    "AR": ["Argentine", "Argentinian"], "AS": ["American Samoan"], "AT": ["Austrian"],
    "AU": ["Australian"], "AW": ["Aruban"], "AX": ["Åland Islander"], "AZ": ["Azerbaijani"],
    "BA": ["Bosnian", "Herzegovinian"], "BB": ["Barbadian"], "BD": ["Bangladeshi"],
    "BE": ["Belgian"], "BF": ["Burkinabé", "Burkinabe"], "BG": ["Bulgarian"], "BH": ["Bahraini"],
    "BI": ["Burundian"], "BJ": ["Beninese"], "BL": ["Barthélemois"], "BM": ["Bermudian"],
    "BN": ["Bruneian"], "BO": ["Bolivian"], "BQ": [], "BR": ["Brazilian"], "BS": ["Bahamian"],
    "BT": ["Bhutanese"], "BV": [], "BW": ["Motswana", "Batswana", "Botswanan"],
    "BY": ["Belarusian"], "BZ": ["Belizean"], "CA": ["Canadian"], "CC": ["Cocos Islander"],
    "CD": ["Congolese"], "CF": ["Central African"], "CG": ["Congolese"], "CH": ["Swiss"],
    "CI": ["Ivorian"], "CK": ["Cook Islander"], "CL": ["Chilean"], "CM": ["Cameroonian"],
    "CN": ["Chinese"], "CO": ["Colombian"], "CR": ["Costa Rican"], "CU": ["Cuban"],
    "CV": ["Cabo Verdean", "Cape Verdean"], "CW": ["Curaçaoan"], "CX": ["Christmas Islander"],
    "CY": ["Cypriot"], "CZ": ["Czech"], "DE": ["German"], "DJ": ["Djiboutian"],
    "DK": ["Danish", "Dane"], "DM": ["Dominican"], "DO": ["Dominican"], "DZ": ["Algerian"],
    "EC": ["Ecuadorian"], "EE": ["Estonian"], "EG": ["Egyptian"], "EH": ["Sahrawi"],
    "ER": ["Eritrean"], "ES": ["Spanish"], "ET": ["Ethiopian"], "FI": ["Finnish"], "FJ": ["Fijian"],
    "FK": ["Falkland Islander"], "FM": ["Micronesian"], "FO": ["Faroese"], "FR": ["French"],
    "GA": ["Gabonese"], "GB": ["British"], "GD": ["Grenadian"], "GE": ["Georgian"],
    "GF": ["French Guianese"], "GG": ["Channel Islander"], "GH": ["Ghanaian"],
    "GI": ["Gibraltarian"], "GL": ["Greenlandic"], "GM": ["Gambian"], "GN": ["Guinean"],
    "GP": ["Guadeloupean"], "GQ": ["Equatorial Guinean", "Equatoguinean"], "GR": ["Greek"],
    "GS": [], "GT": ["Guatemalan"], "GU": ["Guamanian"], "GW": ["Bissau-Guinean"],
    "GY": ["Guyanese"], "HK": ["Hong Konger", "Hongkonger"], "HM": [], "HN": ["Honduran"],
    "HR": ["Croatian"], "HT": ["Haitian"], "HU": ["Hungarian"], "ID": ["Indonesian"],
    "IE": ["Irish"], "IL": ["Israeli"], "IM": ["Manx"], "IN": ["Indian"], "IO": [],
    "IQ": ["Iraqi"], "IR": ["Iranian"], "IS": ["Icelandic"], "IT": ["Italian"],
    "JE": ["Channel Islander"], "JM": ["Jamaican"], "JO": ["Jordanian"], "JP": ["Japanese"],
    "KE": ["Kenyan"], "KG": ["Kyrgyz", "Kyrgyzstani"], "KH": ["Cambodian"], "KI": ["I-Kiribati"],
    "KM": ["Comorian", "Comoran"], "KN": ["Kittitian", "Nevisian"], "KP": ["North Korean"],
    "KR": ["South Korean"], "KW": ["Kuwaiti"], "KY": ["Caymanian"],
    "KZ": ["Kazakh", "Kazakhstani"], "LA": ["Lao", "Laotian"], "LB": ["Lebanese"],
    "LC": ["Saint Lucian"], "LI": ["Liechtensteiner"], "LK": ["Sri Lankan"], "LR": ["Liberian"],
    "LS": ["Basotho", "Mosotho"], "LT": ["Lithuanian"], "LU": ["Luxembourgish", "Luxembourger"],
    "LV": ["Latvian"], "LY": ["Libyan"], "MA": ["Moroccan"], "MC": ["Monégasque", "Monegasque"],
    "MD": ["Moldovan"], "ME": ["Montenegrin"], "MF": ["Saint-Martinoise"], "MG": ["Malagasy"],
    "MH": ["Marshallese"], "MK": ["Macedonian", "North Macedonian"], "ML": ["Malian"],
    "MM": ["Burmese", "Myanma"], "MN": ["Mongolian"], "MO": ["Macanese"],
    "MP": ["Northern Marianan"], "MQ": ["Martiniquais"], "MR": ["Mauritanian"],
    "MS": ["Montserratian"], "MT": ["Maltese"], "MU": ["Mauritian"], "MV": ["Maldivian"],
    "MW": ["Malawian"], "MX": ["Mexican"], "MY": ["Malaysian"], "MZ": ["Mozambican"],
    "NA": ["Namibian"], "NC": ["New Caledonian"], "NE": ["Nigerien"], "NF": ["Norfolk Islander"],
    "NG": ["Nigerian"], "NI": ["Nicaraguan"], "NL": ["Dutch"], "NO": ["Norwegian"],
    "NP": ["Nepali", "Nepalese"], "NR": ["Nauruan"], "NU": ["Niuean"], "NZ": ["New Zealander"],
    "OM": ["Omani"], "PA": ["Panamanian"], "PE": ["Peruvian"], "PF": ["French Polynesian"],
    "PG": ["Papua New Guinean"], "PH": ["Filipino", "Philippine"], "PK": ["Pakistani"],
    "PL": ["Polish"], "PM": ["Saint-Pierrais"], "PN": ["Pitcairn Islander"],
    "PR": ["Puerto Rican"], "PS": ["Palestinian"], "PT": ["Portuguese"], "PW": ["Palauan"],
    "PY": ["Paraguayan"], "QA": ["Qatari"], "RE": ["Réunionese"], "RO": ["Romanian"],
    "RS": ["Serbian"], "RU": ["Russian"], "RW": ["Rwandan"], "SA": ["Saudi", "Saudi Arabian"],
    "SB": ["Solomon Islander"], "SC": ["Seychellois"], "SD": ["Sudanese"], "SE": ["Swedish"],
    "SG": ["Singaporean"], "SH": ["Saint Helenian"], "SI": ["Slovenian", "Slovene"], "SJ": [],
    "SK": ["Slovak"], "SL": ["Sierra Leonean"], "SM": ["Sammarinese"], "SN": ["Senegalese"],
    "SO": ["Somali"], "SR": ["Surinamese"], "SS": ["South Sudanese"],
    "ST": ["São Toméan", "Santomean"], "SV": ["Salvadoran"], "SX": ["Sint Maartener"],
    "SY": ["Syrian"], "SZ": ["Swazi", "Emaswati"], "TC": ["Turks and Caicos Islander"],
    "TD": ["Chadian"], "TF": [], "TG": ["Togolese"], "TH": ["Thai"],
    "TJ": ["Tajik", "Tajikistani"], "TK": ["Tokelauan"], "TL": ["Timorese"], "TM": ["Turkmen"],
    "TN": ["Tunisian"], "TO": ["Tongan"], "TR": ["Turkish"], "TT": ["Trinidadian", "Tobagonian"],
    "TV": ["Tuvaluan"], "TW": ["Taiwanese"], "TZ": ["Tanzanian"], "UA": ["Ukrainian"],
    "UG": ["Ugandan"], "UM": [], "US": ["American"], "UY": ["Uruguayan"],
    "UZ": ["Uzbek", "Uzbekistani"], "VA": ["Vatican"], "VC": ["Vincentian"],
    "VE": ["Venezuelan"], "VG": ["British Virgin Islander"], "VI": ["U.S. Virgin Islander"],
    "VN": ["Vietnamese"], "VU": ["Ni-Vanuatu"], "WF": ["Wallisian", "Futunan"], "WS": ["Samoan"],
    "YE": ["Yemeni"], "YT": ["Mahoran"], "ZA": ["South African"], "ZM": ["Zambian"],
    "ZW": ["Zimbabwean"],
}

# Name forms that forms use besides ISO's own (former and everyday names). Taiwan's "Republic of
# China" is left out on purpose: it is the tail of "People's Republic of China", and a loose match
# must never turn one into the other.
EXTRA_NAMES = {
    "BN": ["Brunei"],
    "CD": ["Democratic Republic of the Congo", "DR Congo", "Congo (Kinshasa)"],
    "CG": ["Republic of the Congo", "Congo (Brazzaville)"],
    "CI": ["Ivory Coast"],
    "CV": ["Cape Verde"],
    "CZ": ["Czech Republic"],
    "FM": ["Micronesia"],
    "GB": ["Great Britain", "UK"],
    "KP": ["Korea, North"],
    "KR": ["Republic of Korea", "Korea, South"],
    "MK": ["Macedonia"],
    "MM": ["Burma"],
    "MO": ["Macau"],
    "PS": ["Palestine"],
    "RU": ["Russia"],
    "SZ": ["Swaziland"],
    "TL": ["East Timor"],
    "TR": ["Turkey"],
    "TW": ["Chinese Taipei"],
    "US": ["USA"],
    "VA": ["Vatican City", "Holy See"],
}

# ICAO's own codes for travel documents: code, state's alpha-3, state's alpha-2, name, other
# names, demonyms, calling code. The British classes of nationality belong to the United Kingdom;
# the United Nations, refugee and stateless codes, and the organisations, to no state.
ICAO_CODES = [
    ("D", "DEU", "DE", "Germany", ["Federal Republic of Germany"], ["German"], "49"),
    ("GBD", "GBR", "GB", "British Overseas Territories Citizen",
     ["United Kingdom", "British Dependent Territories Citizen"], ["British"], "44"),
    ("GBN", "GBR", "GB", "British National (Overseas)", ["United Kingdom"], ["British"], "44"),
    ("GBO", "GBR", "GB", "British Overseas Citizen", ["United Kingdom"], ["British"], "44"),
    ("GBP", "GBR", "GB", "British Protected Person", ["United Kingdom"], ["British"], "44"),
    ("GBS", "GBR", "GB", "British Subject", ["United Kingdom"], ["British"], "44"),
    ("UNO", "", "", "United Nations Organization", ["United Nations"], [], ""),
    ("UNA", "", "", "United Nations Specialized Agency", [], [], ""),
    ("UNK", "", "", "Resident of Kosovo (UNMIK)", ["Kosovo"], ["Kosovar"], "383"),
    # Kosovo is not in ISO 3166-1; XK is the code that the EU and most others use for it.
    ("RKS", "", "XK", "Kosovo", ["Republic of Kosovo"], ["Kosovar", "Kosovan"], "383"),
    ("EUE", "", "", "European Union", [], ["European"], ""),
    ("XXA", "", "", "Stateless person", [], ["Stateless"], ""),
    ("XXB", "", "", "Refugee (1951 Convention)", [], ["Refugee"], ""),
    ("XXC", "", "", "Refugee (other)", [], ["Refugee"], ""),
    ("XXX", "", "", "Unspecified nationality", [], [], ""),
    ("XBA", "", "", "African Development Bank", [], [], ""),
    ("XIM", "", "", "African Export-Import Bank", [], [], ""),
    ("XCC", "", "", "Caribbean Community", ["CARICOM"], [], ""),
    ("XCE", "", "", "Council of Europe", [], [], ""),
    ("XCO", "", "", "Common Market for Eastern and Southern Africa", ["COMESA"], [], ""),
    ("XEC", "", "", "Economic Community of West African States", ["ECOWAS"], [], ""),
    ("XES", "", "", "Organisation of Eastern Caribbean States", [], [], ""),
    ("XMP", "", "", "Parliamentary Assembly of the Mediterranean", [], [], ""),
    ("XOM", "", "", "Sovereign Military Order of Malta", [], [], ""),
    ("XDC", "", "", "Southern African Development Community", ["SADC"], [], ""),
    ("XPO", "", "", "Interpol", ["International Criminal Police Organization"], [], ""),
]


def c_string(text):
    """A C++ UTF-8 string literal."""
    out = []
    for ch in text:
        if ch in '\\"':
            out.append("\\" + ch)
        elif ord(ch) < 0x20:
            raise ValueError("control character in %r" % text)
        else:
            out.append(ch)
    return '"' + "".join(out) + '"'


def unique(items):
    seen = []
    for item in items:
        if item and item not in seen:
            seen.append(item)
    return seen


def main():
    source = sys.argv[1] if len(sys.argv) > 1 else ISO_JSON
    with open(source, encoding="utf-8") as f:
        iso = json.load(f)["3166-1"]
    codes = {e["alpha_2"] for e in iso}
    for table in (CALLING_CODES, DEMONYMS):
        missing, extra = codes - table.keys(), table.keys() - codes
        if missing or extra:
            sys.exit("table out of step with ISO 3166-1: missing %s, unknown %s" % (sorted(missing), sorted(extra)))

    rows = []
    for e in sorted(iso, key=lambda e: e["alpha_3"]):
        a2 = e["alpha_2"]
        name = e.get("common_name", e["name"])
        others = unique([e["name"], e.get("official_name", "")] + EXTRA_NAMES.get(a2, []))
        others = [o for o in others if o != name]
        rows.append((e["alpha_3"], e["alpha_3"], a2, name, others, DEMONYMS[a2], CALLING_CODES[a2]))
    for code, alpha3, a2, name, others, demonyms, calling in ICAO_CODES:
        rows.append((code, alpha3, a2, name, others, demonyms, calling))

    lines = [
        "// Generated by generate_countries.py from iso-codes %s; edit that script, not this file."
        % os.path.basename(source),
        "// code, ISO alpha-3, ISO alpha-2, name, other names, demonyms, calling code",
    ]
    for code, alpha3, a2, name, others, demonyms, calling in rows:
        lines.append(
            "{%s, %s, %s, %s, {%s}, {%s}, %s},"
            % (c_string(code), c_string(alpha3), c_string(a2), c_string(name),
               ", ".join(c_string(o) for o in others), ", ".join(c_string(d) for d in demonyms),
               c_string(calling)))
    target = os.path.join(os.path.dirname(os.path.abspath(__file__)), "countries_table.inc")
    with open(target, "w", encoding="utf-8") as f:
        f.write("\n".join(lines) + "\n")
    print("wrote %d entries to %s" % (len(rows), target))


if __name__ == "__main__":
    main()
