"""What the HTML page must hold, checked against the CSV form of the same
report: one heat-map cell per CSV row, each titled
"STATION SERIES PERIOD: PERCENT% (PRESENT of EXPECTED)" and outlined
(class "short") exactly when the row does not meet the threshold; and
nothing that loads from elsewhere. Works on the page as written and on the
DOM a browser dumps."""
import csv
import html.parser
import io


class _Page(html.parser.HTMLParser):
    def __init__(self):
        super().__init__()
        self.cells = []  # (title, outlined)
        self.outside = []  # what would load from elsewhere
        self._cell = None
        self._in_title = False

    def handle_starttag(self, tag, attrs):
        attrs = dict(attrs)
        if tag in ("script", "link", "iframe", "img", "object", "embed"):
            self.outside.append("<%s>" % tag)
        for name in ("src", "href", "xlink:href"):
            if name in attrs:
                self.outside.append("%s=%s" % (name, attrs[name]))
        if tag == "rect" and "cell" in attrs.get("class", "").split():
            self._cell = ["", "short" in attrs["class"].split()]
        if tag == "title" and self._cell is not None:
            self._in_title = True

    def handle_endtag(self, tag):
        if tag == "title":
            self._in_title = False
        if tag == "rect" and self._cell is not None:
            self.cells.append(tuple(self._cell))
            self._cell = None

    def handle_data(self, data):
        if self._in_title and self._cell is not None:
            self._cell[0] += data
        if "url(" in data or "@import" in data:
            self.outside.append(data.strip()[:60])


def page_problems(page, period_csv):
    """The differences between the page and the CSV rows, as lines; none
    when the page holds them all."""
    parser = _Page()
    parser.feed(page)
    problems = ["loads from elsewhere: " + o for o in parser.outside]
    rows = list(csv.DictReader(io.StringIO(period_csv)))
    wanted = [("%s %s %s: %s%% (%s of %s)" % (r["station"], r["variable"], r["period"], r["percent"], r["present"],
                                            r["expected"]), r["meets"] == "no") for r in rows]
    if len(parser.cells) != len(wanted):
        problems.append("%d cells for %d CSV rows" % (len(parser.cells), len(wanted)))
    # The page lays a station's series out in rows, the periods in columns,
    # as the CSV lists them: the same order.
    for (title, outlined), (want_title, want_outlined) in zip(parser.cells, wanted):
        if title != want_title or outlined != want_outlined:
            problems.append("cell %r (outlined %s), CSV %r (outlined %s)" % (title, outlined, want_title,
                                                                             want_outlined))
            break
    return problems
