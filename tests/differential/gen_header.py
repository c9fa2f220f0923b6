"""Writes the header of a case in one of its four forms: the station-ID
list (keyword NONE) or the detail form (another keyword, two lines of
details, one line per station), each hourly (version 2.0) or sub-hourly
(2.1, one more line and begin/end stamps with seconds). Now and then a
dataset line or a comment count out of the ordinary.
"""

LABELS = ("Generated surface observations", "", "Hourly data, valley network", "x" * 70, "Label with\ttab")
KEYWORDS = ("LCC", "UTM", "LL", "none", "EPSG4326", "TTM")
DATUMS = ("WGS-84  02-21-2003", "NAD27   06-01-2011", "NWS-84  10-10-2002", "")
TIME_ZONES = ("UTC+0000", "UTC-0500", "UTC+0100", "UTC+1030")


def header_lines(rng, ids, count, subhourly, detail, first, last):
    """ids: the station IDs written; count: the station count the integer
    line gives; first, last: the time stamps of the first and last step."""
    version = "2.1" if subhourly else "2.0"
    lines = [dataset_line(rng, version)]
    comments = [comment(rng) for _ in range(rng.choice((0, 1, 1, 2, 4)))]
    lines.append(comment_count(rng, len(comments)))
    if not lines[-1].strip().startswith("-"):
        lines += comments
    if detail:
        lines += [rng.choice(KEYWORDS), rng.choice(DATUMS), rng.choice(("KM", "M", "UTC", "UTC-0500"))]
    else:
        lines.append(rng.choices(("NONE", "NONE    ", "NONE  trailing text"), (60, 35, 5))[0])
    if subhourly:
        lines.append(rng.choice(TIME_ZONES))
    lines.append(integer_line(rng, subhourly, first, last, count))
    lines += detail_station_lines(rng, ids) if detail else id_list_lines(rng, ids)
    return lines


def dataset_line(rng, version):
    if rng.random() < 0.95:
        return "%-16s%-16s%s" % ("SURF.DAT", version, rng.choice(LABELS))
    return rng.choice((
        "%-16s%-16s" % ("surf.dat", version),
        "%-16s%-16s" % ("SURF.DAT", version + "0"),
        " %-16s%-16s" % ("SURF.DAT", version),
        "SURF.DAT",
        "%-16s%s" % ("SURF.DAT", version),
        "%-16s%-16s" % ("SURF.DATA", version),
    ))


def comment(rng):
    return rng.choice(("Produced by the network's export", "", "9999 marks a missing value", "c" * 150,
                       "commas, slashes / and 'quotes'"))


def comment_count(rng, n):
    if rng.random() < 0.03:
        return str(-rng.randint(1, 3))  # no comment lines follow
    return rng.choice(("%d" % n, "%4d" % n, "  %d  " % n, "%d, more" % n))


def integer_line(rng, subhourly, first, last, count):
    if subhourly:
        numbers = list(first[:4]) + list(last[4:]) + [count]
    else:
        numbers = list(first) + list(last) + [rng.randint(-12, 12), count]
    if rng.random() < 0.5:
        return "".join("%6d" % n for n in numbers)
    return rng.choice((" ", ", ", "  ")).join(str(n) for n in numbers)


def id_list_lines(rng, ids):
    per_line = rng.choice((1, 3, 10, 10, 20))
    sep = rng.choice((" ", "  ", ", ", "\t"))
    return [sep.join(str(i) for i in ids[k:k + per_line]) for k in range(0, len(ids), per_line)]


def detail_station_lines(rng, ids):
    quote = rng.choice(("'", "'", '"'))
    sep = rng.choice((" ", ", "))
    lines = []
    for n, sid in enumerate(ids):
        texts = ["K%03d" % n, rng.choice(("STATION %d" % n, "AP%d" % n)), rng.choice(("NETWORK", "SUFFOLK COUNTY"))]
        lines.append(sep.join([str(sid)] + [quote + t + quote for t in texts] + ["%.1f" % rng.uniform(2, 150)]))
    return lines
