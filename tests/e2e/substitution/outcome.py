"""What becomes of a stretch: the reasons a run may give it and, when it is
substituted, the donors it may take the values from."""
from dataclasses import dataclass, field

import donors
from stretches import linear_reasons


@dataclass
class Outcome:
    reasons: set
    candidates: list = field(default_factory=list)  # donors.Candidate, header order
    donors: set = field(default_factory=set)  # header positions a substitution may name


def outcome(surf, target, variable, stretch, options, donor_positions):
    """donor_positions: the header positions of the stations that may give."""
    name = variable.name
    linear = linear_reasons(surf, target, variable, stretch, options.limit[name])
    if linear == {"filled"}:
        return Outcome(linear)
    if stretch.missing > options.substitute[name]:
        return Outcome(linear)
    # A gap that starts with the file has no calibration window.
    if stretch.first == 0:
        return Outcome({"leading"})
    cands = donors.candidates(surf, target, donor_positions, variable, stretch, options.calibration)
    acceptable = donors.acceptable_donors(cands, options.min_correlation)
    reasons = {"substituted"} if acceptable else {"no_donor"}
    # An r within float rounding of the threshold may qualify or not.
    if acceptable and not any(donors.qualifies(c, options.min_correlation + donors.EPSILON) for c in cands):
        reasons.add("no_donor")
    return Outcome(reasons, cands, acceptable)
