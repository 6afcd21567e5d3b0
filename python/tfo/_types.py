# SPDX-License-Identifier: Apache-2.0
"""The module's Python types that its native calls raise and give."""
import typing
from typing import Any, Optional, Union


class RefusedLine(ValueError):
    """The line is no pair that can be decided.

    refusal is the refusal's identifier (None for a comment, "e", "h" or an
    empty line), message the console's words for it, line the tfo.Line.
    """

    def __init__(self, line: Any) -> None:
        self.line = line
        self.refusal: Optional[str] = line.refusal
        if line.refusal is not None:
            self.message: str = line.message
        else:
            self.message = f"the line is {line.line_kind.value}, not a pair"
        super().__init__(f"{self.refusal or line.line_kind.value}: {self.message}")


class ConsoleRun(typing.NamedTuple):
    """What a console run wrote, and its exit status."""

    stdout: Union[str, bytes]
    stderr: Union[str, bytes]
    status: int


# Shown and pickled as the tfo module's, which gives them.
RefusedLine.__module__ = ConsoleRun.__module__ = "tfo"
