#!/usr/bin/env python3
"""Writes the sample billing file and the matching readings.

sites.txt     the billing system's delivery: one 176-character line per meter site,
              Windows-1252, CR LF line ends.
readings.csv  a reading for each of those sites, as the host would export them:
              SITE (host form), VALF (new reading), DT_RDT_DATE (ISO date).

The data is fixed, so running the script again gives the same files byte for byte.
Usage: make_samples.py [OUTPUT_FOLDER]   (default: the folder of this script)
"""

import csv
import datetime
import pathlib
import sys

# Column widths of a billing line as the billing system delivers it (176 characters).
WIDTHS = [12, 8, 16, 16, 4, 5, 27, 40, 6, 6, 6, 6, 13, 6, 5]

# customer, street, first and second house number (0 = none), meter location
SITES = [
    ("José Muñoz", "Calle Mayor", 12, 0, "Cellar, left of the stairs"),
    ("Jürgen Müller", "Hauptstraße", 7, 2, "Garage, behind the door"),
    ("Björn Öberg", "Ringvägen", 103, 0, "Utility room"),
    ("Françoise Lefèvre", "Rue de l'Église", 4, 0, "Kitchen, under the sink"),
    ("Zoë Brontë", "Mill Lane", 21, 0, "Shaft in the front garden"),
    ("Iñaki Ibáñez", "Avenida del Sol", 58, 3, "Basement, meter cabinet 3"),
    ("Renée Dubois", "Rue de la Gare", 9, 0, "Hallway cupboard"),
    ("Søren Dahlgård", "Østergade", 31, 0, "Boiler room"),
    ("Günther Schäfer", "Königsallee", 150, 12, "Cellar, right wall"),
    ("Ángela Núñez", "Plaza España", 2, 0, "Courtyard pit, cover with red ring"),
    ("Hélène Garçon", "Quai Voltaire", 17, 0, "Under the stairs"),
    ("Jörg Weiß", "Lindenstraße", 44, 1, "Garden shed"),
    ("Åsa Lindström", "Storgatan", 8, 0, "Laundry room"),
    ("Noël Bérubé", "Rue Sainte-Anne", 230, 0, "Cellar, behind the shelves"),
    ("Maïté Etxeberría", "Kale Nagusia", 5, 4, "Entrance, wall niche"),
    ("Dörte Krüger", "Am Mühlbach", 19, 0, "Pump house"),
    ("Raphaël Lemaître", "Boulevard Haussmann", 88, 0, "Concierge's lodge"),
    ("Ñuño Peña", "Calle del Río", 14, 0, "Shaft at the road, left"),
    ("Ulla Sjöström", "Kyrkvägen", 3, 0, "Cellar"),
    ("Céline Faÿ", "Impasse des Lilas", 6, 0, "Garage"),
    ("Matthäus Brünner", "Schloßweg", 1, 0, "Stable, meter box by the gate"),
    ("Inés Cañete", "Calle Alcalá", 301, 7, "Basement, cabinet B"),
    ("Bjørn Ødegård", "Fjordveien", 27, 0, "Boat house"),
    ("Zoé Lévêque", "Rue du Four", 11, 0, "Kitchen"),
    ("Änne Gößl", "Dorfplatz", 2, 0, "Parish hall, boiler room"),
]

FIRST_READING_DAY = datetime.date(2024, 3, 4)


def left(text, width):
    return text[:width].ljust(width)


def right(text, width, fill="0"):
    if not text:
        return " " * width
    return text[-width:].rjust(width, fill)


def billing_site_id(index):
    return "1204%04d%04d" % (31 + index // 10, 7 + 13 * index)


def host_site_id(billing_id):
    return "-".join((billing_id[0:4], billing_id[4:8], billing_id[8:12]))


def previous_reading(index):
    return 1000 + (index * 7919) % 90000


def billing_line(index, site):
    customer, street, house_no1, house_no2, location = site
    columns = [
        left(billing_site_id(index), 12),
        right(str(4711000 + 37 * index), 8),
        " " * 16,
        left(street, 16),
        right(str(house_no1), 4),
        right(str(house_no2), 5),  # "00000" when there is no second number
        left(customer, 27),
        left(location, 40),
        right(str(index % 4 * 25), 6),
        right(str(previous_reading(index)), 6),
        "000000",  # new reading: not yet read
        "000000",  # consumption
        "0000000000005",
        " " * 6,  # no reading date yet
        "00000",
    ]
    line = "".join(columns)
    assert len(line) == sum(WIDTHS), (index, len(line))
    return line


def reading(index):
    site_id = host_site_id(billing_site_id(index))
    if index == 6:  # a site that could not be read this time
        return [site_id, "", ""]
    new_value = previous_reading(index) + (index * 37) % 250 + (index % 10) / 10
    if index == 13:  # a replaced meter: the new reading is below the previous one
        new_value = 42.0
    day = FIRST_READING_DAY + datetime.timedelta(days=index // 3)
    return [site_id, "%.1f" % new_value, day.isoformat()]


def main():
    folder = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).parent)
    lines = [billing_line(i, site) for i, site in enumerate(SITES)]
    (folder / "sites.txt").write_bytes("".join(line + "\r\n" for line in lines).encode("cp1252"))
    with open(folder / "readings.csv", "w", newline="", encoding="ascii") as out:
        writer = csv.writer(out, lineterminator="\r\n")
        writer.writerow(["SITE", "VALF", "DT_RDT_DATE"])
        writer.writerows(reading(i) for i in range(len(SITES)))


if __name__ == "__main__":
    main()
