// Runs an operation chain on one image: each step takes the previous step's
// result, straight from processor memory.
#pragma once

#include <opencv2/core/mat.hpp>
#include <string>
#include <vector>

#include "korvane64.h"
#include "operations.h"

namespace demo {

struct StepImage {
  std::string label;
  cv::Mat image;  // a copy, valid after later steps and frames
};

enum class ChainStatus { Done, RefusedInput, Failed };

struct ChainRun {
  ChainStatus status = ChainStatus::Done;
  std::string message;        // one line when not Done
  ImageInfo result{};         // the last step's result, in processor memory
  std::vector<QrFinding> qr;  // one per qr step
};

// Why the chain cannot run on an image like input, in one line naming the
// step; empty when every step will take what the step before it makes.
std::string ChainProblem(const std::vector<Operation>& chain, const ImageInfo& input);

// Checks the whole chain first, then runs it. keep, when given, receives a copy of every step's result.
ChainRun RunChain(const KorvaneTable& table, const std::vector<Operation>& chain, const ImageInfo& input,
                  std::vector<StepImage>* keep);

}  // namespace demo
