#!/usr/bin/env python3
"""Billing files in every multi-byte ANSI code page, through qorhost.

For each code page a small billing file is written here, in that code page, with names and
streets in the code page's language, laid out as the export writes it (223 characters a line,
positions counted in characters). qorhost imports it, and the import must give the Unicode
texts; with the readings the file was made from, an export of those sites must give the same
bytes back.

    round_trip.py posix QORHOST_DIR   LHARBEL_ANSI_CODEPAGE names the code page
    round_trip.py wine QORHOST_DIR    qorhost.exe under Wine, whose ANSI code page follows the
                                      locale (needs WINEPREFIX and the locales of
                                      scripts/generate-locales.sh)
"""
import json
import os
import subprocess
import sys
import tempfile

# code page, Python codec, the locale Wine takes the code page from, sites:
# (site id, street, customer name, meter location)
CODE_PAGES = [
    (932, "cp932", "ja_JP.UTF-8", [
        ("120400310007", "東京都千代田区", "山田 太郎", "地下室 ﾒｰﾀｰ"),
        ("120400310020", "大阪市北区梅田", "佐藤 花子", "台所"),
    ]),
    (936, "gbk", "zh_CN.UTF-8", [
        ("120400310007", "北京市朝阳区", "王小明", "厨房"),
        ("120400310020", "上海市黄浦区", "李华", "地下室"),
    ]),
    (949, "cp949", "ko_KR.UTF-8", [
        ("120400310007", "서울특별시 종로구", "김철수", "지하실"),
        ("120400310020", "부산광역시", "이영희", "부엌"),
    ]),
    (950, "cp950", "zh_TW.UTF-8", [
        ("120400310007", "台北市中正區", "陳大文", "廚房"),
        ("120400310020", "高雄市", "林美玲", "地下室"),
    ]),
    (874, "cp874", "th_TH.UTF-8", [
        ("120400310007", "ถนนสุขุมวิท", "สมชาย ใจดี", "ห้องครัว"),
        ("120400310020", "ถนนพระราม", "สมหญิง", "ใต้บันได"),
    ]),
    (65001, "utf-8", "hi_IN.UTF-8", [
        ("120400310007", "Straße", "José Muñoz", "नल के पास 😀"),
        ("120400310020", "गांधी मार्ग", "अमित शर्मा", "रसोई"),
    ]),
]

PREVIOUS, NEW = 100, 123


def utf16_length(text):
    return len(text.encode("utf-16-le")) // 2


def left(text, width):
    return text + " " * (width - utf16_length(text))


def billing_line(site, street, name, location):
    """A line as the export writes it; widths count UTF-16 code units, as positions do."""
    return (left(site, 12) + "00004711" + " " * 16 + left(street, 16) + "0012" + " " * 5 +
            left(name, 27) + left(location, 40) + "000017" + "%06d" % PREVIOUS + "%06d" % NEW +
            "%06d" % (NEW - PREVIOUS) + "0000000000005" + "040324" + "00000" + " " * 47)


def host_site(site):
    return site[0:4] + "-" + site[4:8] + "-" + site[8:12]


class Qorhost:
    def __init__(self, mode, folder, work, code_page, locale):
        self.mode, self.work = mode, work
        self.env = dict(os.environ, HOME=work, XDG_CONFIG_HOME=os.path.join(work, ".config"))
        if mode == "posix":
            self.command = [os.path.join(folder, "qorhost")]
            self.env["LHARBEL_ANSI_CODEPAGE"] = str(code_page)
        else:
            self.command = ["wine64", os.path.join(folder, "qorhost.exe")]
            self.env.update(LANG=locale, LC_ALL=locale)

    def path(self, name):
        full = os.path.join(self.work, name)
        return "Z:" + full if self.mode == "wine" else full

    def run(self, *args):
        result = subprocess.run(self.command + list(args) + ["--db", self.path("q.db")],
                                cwd=self.work, env=self.env, stdin=subprocess.DEVNULL,
                                capture_output=True)
        if result.returncode != 0:
            raise AssertionError("qorhost %s failed: %s%s" % (
                " ".join(args), result.stdout.decode(errors="replace"),
                result.stderr.decode(errors="replace")))
        return result.stdout.decode("utf-8").replace("\r", "")


def check_code_page(mode, folder, code_page, codec, locale, sites):
    with tempfile.TemporaryDirectory(prefix="lharbel-cp%d." % code_page) as work:
        qorhost = Qorhost(mode, folder, work, code_page, locale)
        billing = b"".join(billing_line(*site).encode(codec) + b"\r\n" for site in sites)
        with open(os.path.join(work, "sites.txt"), "wb") as f:
            f.write(billing)
        with open(os.path.join(work, "readings.csv"), "w") as f:
            f.write("SITE,VALF,DT_RDT_DATE\n")
            for site in sites:
                f.write("%s,%d.0,2024-03-04\n" % (host_site(site[0]), NEW))
        os.mkdir(os.path.join(work, "out"))

        records = [json.loads(line) for line in
                   qorhost.run("import", qorhost.path("sites.txt"), "--json").splitlines()]
        values = [r["values"] for r in records if r["type"] == "record"]
        expected = [{"SITE": host_site(s), "STREET": street, "CSTNAME": name, "SITELCT": where}
                    for s, street, name, where in sites]
        got = [{k: v[k] for k in ("SITE", "STREET", "CSTNAME", "SITELCT")} for v in values]
        if got != expected:
            raise AssertionError("import reads %s, expected %s" % (got, expected))
        if any(v["SBH_VALF"] != PREVIOUS for v in values):
            raise AssertionError("previous readings read wrong: %s" % values)

        qorhost.run("readings", "import", qorhost.path("readings.csv"))
        qorhost.run("sets", "create", "All", "--folder", qorhost.path("out"), "--file",
                    "billing.txt", "--range", "Custom", "--from", "2000-01-01", "--to",
                    "2099-12-31")
        report = qorhost.run("export", "All", "--verify")
        if "every character fits" not in report:
            raise AssertionError("the export's check: " + report)
        with open(os.path.join(work, "out", "billing.txt"), "rb") as f:
            written = f.read()
        if written != billing:
            raise AssertionError("the export writes\n%r\ninstead of\n%r" % (written, billing))


def imported(qorhost, name, content):
    with open(os.path.join(qorhost.work, name), "wb") as f:
        f.write(content)
    records = [json.loads(line) for line in
               qorhost.run("import", qorhost.path(name), "--json").splitlines()]
    return [r["values"] for r in records if r["type"] == "record"]


def check_broken_bytes(mode, folder):
    """932: a lead byte cut off by the end of a line (here a lone CR) is the default character
    and takes no line break with it; an undefined pair and undefined single bytes read as
    Windows reads them."""
    with tempfile.TemporaryDirectory(prefix="lharbel-cp932-broken.") as work:
        qorhost = Qorhost(mode, folder, work, 932, "ja_JP.UTF-8")
        first = billing_line("120400310007", "東京", "X", "Y").encode("cp932") + b"\x82"
        second = billing_line("120400310020", "大阪", "Z", "W").encode("cp932")
        second = second.replace(b"Z", b"\x85\x40").replace(b"W ", b"\xA0\xFD")
        values = imported(qorhost, "broken.txt", first + b"\r" + second + b"\r")
        got = [(v["STREET"], v["CSTNAME"], v["SITELCT"], v["SBH_VALF"]) for v in values]
        expected = [("東京", "X", "Y", PREVIOUS), ("大阪", "\u30FB", "\uF8F0\uF8F1", PREVIOUS)]
        if got != expected:
            raise AssertionError("import reads %s, expected %s" % (got, expected))


def check_unencodable(mode, folder):
    """932: a name that the code page cannot hold in full is written with '?' in its place, and
    the export's check lists the character."""
    with tempfile.TemporaryDirectory(prefix="lharbel-cp932-lost.") as work:
        qorhost = Qorhost(mode, folder, work, 932, "ja_JP.UTF-8")
        line = billing_line("120400310007", "東京", "Zoë 山田", "地下室")
        imported(qorhost, "sites.txt", b"\xEF\xBB\xBF" + line.encode("utf-8") + b"\r\n")
        with open(os.path.join(work, "readings.csv"), "w") as f:
            f.write("SITE,VALF,DT_RDT_DATE\n1204-0031-0007,%d.0,2024-03-04\n" % NEW)
        os.mkdir(os.path.join(work, "out"))
        qorhost.run("readings", "import", qorhost.path("readings.csv"))
        qorhost.run("sets", "create", "All", "--folder", qorhost.path("out"), "--file",
                    "billing.txt", "--range", "Custom", "--from", "2000-01-01", "--to",
                    "2099-12-31")
        events = [json.loads(e) for e in qorhost.run("export", "All", "--verify", "--json")
                  .splitlines()]
        lost = [(e["column"], e["character"]) for e in events if e["type"] == "lost_character"]
        if lost != [(64, "ë")]:
            raise AssertionError("the check lists %s as lost, expected column 64, ë" % lost)
        with open(os.path.join(work, "out", "billing.txt"), "rb") as f:
            written = f.read()
        if written != line.replace("ë", "?").encode("cp932") + b"\r\n":
            raise AssertionError("the export writes %r" % written)


def main():
    mode, folder = sys.argv[1], os.path.abspath(sys.argv[2])
    checks = [("code page %d" % code_page, "round trip byte for byte",
               lambda c=(code_page, codec, locale, sites): check_code_page(mode, folder, *c))
              for code_page, codec, locale, sites in CODE_PAGES]
    checks.append(("932, broken bytes", "read as Windows reads them",
                   lambda: check_broken_bytes(mode, folder)))
    checks.append(("932, a character it cannot hold", "written as ?, listed by the check",
                   lambda: check_unencodable(mode, folder)))
    failed = 0
    for name, success, check in checks:
        try:
            check()
            print("%s: %s" % (name, success))
        except AssertionError as error:
            failed += 1
            print("%s: %s" % (name, error))
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
