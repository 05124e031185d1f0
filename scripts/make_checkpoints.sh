#!/usr/bin/env bash
# Makes the checkpoints again: the saves chapter 1's road leaves on each road, from which the
# chapter-2 plays start (`quorvan --play-chapter 2 --checkpoint DIR`, ChapterPlayTest). Run it
# after a change of the content or of chapter 1's road changes what the road leaves (the
# chapter-1 play tests say when); it plays chapter 1's two roads in the play tests, which
# write what they leave under tests/checkpoints/.
#   scripts/make_checkpoints.sh [BUILD_DIR]     (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
QUORVAN_WRITE_CHECKPOINTS=1 "$build/tests/scenes/scenes_tests" \
  --gtest_filter='ChapterPlayTest.TheRoadFromTheTitleToChapterTwosOpening:ChapterPlayTest.TheSecondRoadTakesBothEndingsWithTheAnswersChosenAgain' |
  grep -E "checkpoint written|OK|FAILED"
for road in 1 2; do echo "tests/checkpoints/chapter2-road$road: $(ls "tests/checkpoints/chapter2-road$road" | wc -l) saves"; done
